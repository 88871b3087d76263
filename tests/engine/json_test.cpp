#include "sivra/engine/json.h"
#include "sivra/engine/lookup.h"

#include <gtest/gtest.h>

using namespace sivra::engine;

namespace {

TEST(Json, StringEscapes) {
    std::string out;
    appendJsonString(out, "a\"b\\c\n\t\x01\x1f 世界");
    EXPECT_EQ(out, R"("a\"b\\c\n\t\u0001\u001f 世界")");
}

TEST(Json, LookupResultKeepsMemberOrderAndLeavesOutAbsentMembers) {
    LookupResult result{
        "你好", "Hello", "你好", {{"Hello", "hello", "/həˈloʊ/"}, {"2", "", {}}}, "你好"};
    std::string out;
    appendJson(out, result);
    EXPECT_EQ(out, R"({"sourceText":"你好","englishText":"Hello","translatedFrom":"你好",)"
                   R"("words":[{"raw":"Hello","clean":"hello","phonetic":"/həˈloʊ/"},)"
                   R"({"raw":"2","clean":""}],"translation":"你好"})");

    out.clear();
    appendJson(out, LookupResult{"", "", {}, {}, {}});
    EXPECT_EQ(out, R"({"sourceText":"","englishText":"","words":[]})");
}

} // namespace
