/*
 * Pins the exact text that appendJsonString and appendJson write, from control characters in one
 * string up to a whole LookupResult. Expected values are compared as complete strings, so member
 * order, the lack of spaces and the absence of unset members are all part of the contract. Both
 * functions add to a string the caller owns, so each check starts from an empty one.
 */
#include "sivra/engine/json.h"
#include "sivra/engine/lookup.h"

#include <gtest/gtest.h>

using namespace sivra::engine;

namespace {

TEST(Json, StringEscapes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\"b\\c\n\t\x01\x1f 世界", R"("a\"b\\c\n\t\u0001\u001f 世界")"},
        // C1 controls, which a terminal may obey, are escaped too; the
        // characters just around them are not (DEL is neither C0 nor C1).
        {"x\u009B31m\u0080\u009f\x7f", "\"x\\u009b31m\\u0080\\u009f\x7f\""},
        {"\u00a0é\u00ff", "\"\u00a0é\u00ff\""},
        {"\xC2", "\"\xC2\""}, // a cut sequence is copied as it is
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        appendJsonString(out, text);
        EXPECT_EQ(out, json);
    }
}

// A failure's own members are conditional too: the first has status 0 and writes no "status", the
// second has an empty detail and writes no "detail".
TEST(Json, EachFailedStepIsAMember) {
    LookupResult result{"你好", "你好", {}, {}, {}};
    result.englishFailure = TranslationFailure{TranslationFailureKind::QuotaUsed, "limit", 0};
    std::string out;
    appendJson(out, result);
    EXPECT_EQ(out, R"({"sourceText":"你好","englishText":"你好","words":[],)"
                   R"("failure":{"english":{"kind":"quotaUsed","detail":"limit"}}})");
    result.englishFailure.reset();
    result.translationFailure = TranslationFailure{TranslationFailureKind::HttpStatus, "", 502};
    out.clear();
    appendJson(out, result);
    EXPECT_EQ(out, R"({"sourceText":"你好","englishText":"你好","words":[],)"
                   R"("failure":{"translation":{"kind":"httpStatus","status":502}}})");
}

TEST(Json, LookupResultKeepsMemberOrderAndLeavesOutAbsentMembers) {
    LookupResult result{
        "你好", "Hello", "你好", {{"Hello", "hello", "/həˈloʊ/"}, {"2", "", {}}}, "你好"};
    std::string out;
    appendJson(out, result);
    EXPECT_EQ(out, R"({"sourceText":"你好","englishText":"Hello","translatedFrom":"你好",)"
                   R"("words":[{"raw":"Hello","clean":"hello","phonetic":"/həˈloʊ/"},)"
                   R"({"raw":"2","clean":""}],"translation":"你好"})");

    // Unset optionals vanish, but empty texts stay as "" and an empty word list as [].
    out.clear();
    appendJson(out, LookupResult{"", "", {}, {}, {}});
    EXPECT_EQ(out, R"({"sourceText":"","englishText":"","words":[]})");
}

} // namespace
