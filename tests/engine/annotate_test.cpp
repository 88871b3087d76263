#include "sivra/engine/annotate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace sivra::engine;

namespace {

WordToken word(std::string raw, std::string clean, std::optional<std::string> phonetic) {
    return {std::move(raw), std::move(clean), std::move(phonetic)};
}

WordToken bare(std::string raw) {
    return {std::move(raw), "", std::nullopt};
}

struct Case {
    std::string name;
    std::string text;
    std::vector<WordToken> tokens;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AnnotateText : public testing::TestWithParam<Case> {};

TEST_P(AnnotateText, GivesExpectedTokens) {
    auto tokens = annotateText(GetParam().text);
    ASSERT_EQ(tokens.size(), GetParam().tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& want = GetParam().tokens[i];
        EXPECT_EQ(tokens[i].raw, want.raw) << i;
        EXPECT_EQ(tokens[i].clean, want.clean) << i;
        EXPECT_EQ(tokens[i].phonetic, want.phonetic) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Segmentation, AnnotateText,
    testing::Values(
        Case{"punctuation_stays_in_raw",
             "Hello, world!",
             {word("Hello,", "hello", "/həˈloʊ/"), word("world!", "world", "/ˈwɜːrld/")}},
        Case{"sentence_final_stop_uses_rules",
             "I'm fine.",
             {word("I'm", "i'm", "/ˈaɪm/"), word("fine.", "fine.", "/fɪne/")}},
        Case{"abbreviations_found",
             "U.S. and U.K.",
             {word("U.S.", "u.s.", "/ˌjuːˈes/"), word("and", "and", "/ənd/"),
              word("U.K.", "u.k.", "/ˌjuːˈkeɪ/")}},
        Case{"latin_then_cjk", "hello世界", {word("hello", "hello", "/həˈloʊ/"), bare("世界")}},
        Case{"full_width_comma_is_other", "你好，世界", {bare("你好"), bare("，"), bare("世界")}},
        Case{"ideographic_space_separates",
             "Hello,\u3000world",
             {word("Hello,", "hello", "/həˈloʊ/"), word("world", "world", "/ˈwɜːrld/")}},
        Case{"zero_width_space_joins", "ok\u200bgo", {word("ok\u200bgo", "okgo", "/ɒkɡɒ/")}},
        Case{"next_to_line_is_no_separator", "ok\u0085go", {word("ok\u0085go", "okgo", "/ɒkɡɒ/")}},
        Case{"extension_a_is_other", "\u3400abc", {word("\u3400abc", "abc", "/ˈeɪˌbiːˌsiː/")}},
        Case{"extension_b_is_other",
             "\U00020000abc",
             {word("\U00020000abc", "abc", "/ˈeɪˌbiːˌsiː/")}},
        Case{"digits_vanish",
             "1-2 2024 3.5 \u2014",
             {word("1-2", "-", "/…/"), bare("2024"), word("3.5", ".", "/…/"), bare("\u2014")}},
        Case{"covid", "COVID-19", {word("COVID-19", "covid-", "/kɒvɪd/")}},
        Case{"alternating_runs",
             "a日b本c",
             {word("a", "a", "/ə/"), bare("日"), word("b", "b", "/ˈbiː/"), bare("本"),
              word("c", "c", "/ˈsiː/")}},
        Case{"kana_and_hangul_are_cjk",
             "カタカナ한국ok",
             {bare("カタカナ한국"), word("ok", "ok", "/ˈoʊˈkeɪ/")}},
        Case{"every_separator_kind",
             "a\tb\nc\u00a0d\u2003e\u2028f\ufeffg",
             {word("a", "a", "/ə/"), word("b", "b", "/ˈbiː/"), word("c", "c", "/ˈsiː/"),
              word("d", "d", "/ˈdiː/"), word("e", "e", "/ˈiː/"), word("f", "f", "/ˈef/"),
              word("g", "g", "/ˈdʒiː/")}},
        Case{"empty", "", {}}, Case{"only_separators", " \t\r\n\u3000\ufeff ", {}},
        Case{"repeated_and_edge_whitespace",
             "  the   end  ",
             {word("the", "the", "/ðə/"), word("end", "end", "/ˈend/")}}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(AnnotateText, MalformedBytesStayInRawWithoutCrashing) {
    auto tokens = annotateText("ab\xff"
                               "cd \xe4\xb8");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].raw, "ab\xff"
                             "cd");
    EXPECT_EQ(tokens[0].clean, "abcd");
    EXPECT_EQ(tokens[1].raw, "\xe4\xb8");
    EXPECT_FALSE(tokens[1].phonetic);
}

} // namespace
