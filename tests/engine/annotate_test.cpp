#include "scoped_options.h"
#include "sivra/engine/annotate.h"
#include "sivra/engine/lexicon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace sivra::engine;

namespace {

// The phonetic string includes its slashes. A word can have a clean form and still no
// transcription, as the web addresses below do; then phonetic is std::nullopt.
WordToken word(std::string raw, std::string clean, std::optional<std::string> phonetic) {
    return {std::move(raw), std::move(clean), std::move(phonetic)};
}

// A token with neither clean form nor transcription, such as a run of CJK characters or a lone
// dash.
WordToken bare(std::string raw) {
    return {std::move(raw), "", std::nullopt};
}

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must be unique within its suite.
struct Case {
    std::string name;
    std::string text;
    std::vector<WordToken> tokens;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The size check is fatal and leaves this function, so the loop never indexes past the end of
// c.tokens. It does not end the calling test, which has nothing left to do after this call.
void expectTokens(const Case& c) {
    auto tokens = annotateText(c.text);
    ASSERT_EQ(tokens.size(), c.tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& want = c.tokens[i];
        EXPECT_EQ(tokens[i].raw, want.raw) << i;
        EXPECT_EQ(tokens[i].clean, want.clean) << i;
        EXPECT_EQ(tokens[i].phonetic, want.phonetic) << i;
    }
}

// The original segmentation with the letter rules for unknown words, kept
// as the IPA_FALLBACK=rules option.
class AnnotateText : public testing::TestWithParam<Case> {
    // GoogleTest builds a new fixture for each case, so this object lives from before the test
    // body until after it.
    ScopedTranscriptionOptions m_rules{kLetterRules};
};

TEST_P(AnnotateText, GivesExpectedTokens) {
    expectTokens(GetParam());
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

// The cases are built before the tests run, where an assertion would belong to no test. A missing
// key therefore yields a text in parentheses, which names the key in the failure message of the
// case that uses it.
std::string lexiconIpa(std::string_view key) {
    auto value = lexicon::find(key);
    return value ? "/" + std::string(*value) + "/" : "(" + std::string(key) + " is no key)";
}

// Running text with the default transcription: a word the lexicon holds is
// shown with its entry wherever it stands in a sentence.
class RunningText : public testing::TestWithParam<Case> {};

TEST_P(RunningText, ShowsTheLexiconsWord) {
    expectTokens(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    KnownWords, RunningText,
    testing::Values(
        Case{"sentence_final_stop",
             "I'm fine today.",
             {word("I'm", "i'm", lexiconIpa("i'm")), word("fine", "fine", lexiconIpa("fine")),
              word("today.", "today.", lexiconIpa("today"))}},
        Case{"several_stops", "hills...", {word("hills...", "hills...", lexiconIpa("hills"))}},
        Case{"single_quotes",
             "'quoted' 'two words'",
             {word("'quoted'", "'quoted'", lexiconIpa("quoted")),
              word("'two", "'two", lexiconIpa("two")),
              word("words'", "words'", lexiconIpa("words"))}},
        Case{"quote_then_stop", "'fine'.", {word("'fine'.", "'fine'.", lexiconIpa("fine"))}},
        Case{"typographic_apostrophes",
             "don\u2019t \u2018hello\u2019 don\u02bct",
             {word("don\u2019t", "dont", lexiconIpa("don't")),
              word("\u2018hello\u2019", "hello", lexiconIpa("hello")),
              word("don\u02bct", "dont", lexiconIpa("don't"))}},
        Case{"abbreviations_keep_their_entries",
             "U.S. e.g. Mr. o'clock.",
             {word("U.S.", "u.s.", lexiconIpa("u.s.")), word("e.g.", "e.g.", lexiconIpa("e.g.")),
              word("Mr.", "mr.", lexiconIpa("mr.")),
              word("o'clock.", "o'clock.", lexiconIpa("o'clock"))}},
        Case{"hyphenated_keys_and_compounds",
             "long-term, sun-dried green-eyed.",
             {word("long-term,", "long-term", lexiconIpa("long-term")),
              word("sun-dried", "sun-dried",
                   "/" + lexiconIpa("sun").substr(1, lexiconIpa("sun").size() - 2) +
                       lexiconIpa("dried").substr(1, lexiconIpa("dried").size() - 2) + "/"),
              word("green-eyed.", "green-eyed.",
                   "/" + lexiconIpa("green").substr(1, lexiconIpa("green").size() - 2) +
                       lexiconIpa("eyed").substr(1, lexiconIpa("eyed").size() - 2) + "/")}},
        Case{"accents_reach_the_key",
             "caf\u00e9.",
             {word("caf\u00e9.", "caf.", lexiconIpa("cafe"))}},
        // Numbers are read as a reader says them (see spoken_forms_test).
        Case{"digits_and_punctuation",
             "1-2 2024 3.5 \u2014",
             {word("1-2", "-", "/ˈwʌn ˈtuː ˈtuː/"), word("2024", "", "/ˈtwentiː ˈtwentiːˈfɔːr/"),
              word("3.5", ".", "/ˈθriː ˈpɔɪnt ˈfaɪv/"), bare("\u2014")}},
        Case{"addresses_are_shown_as_written",
             "[link](http://x.y). www.example.org <ann@example.org>",
             {word("[link](http://x.y).", "linkhttpx.y.", std::nullopt),
              word("www.example.org", "www.example.org", std::nullopt),
              word("<ann@example.org>", "annexample.org", std::nullopt)}}),
    [](const auto& testInfo) { return testInfo.param.name; });

// The literal is split after \xff because a hex escape takes in every hex digit that follows, and
// c and d are hex digits. The stray byte stays in raw and is dropped from clean, and the cut-off
// three-byte character after the space still becomes a token of its own.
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
