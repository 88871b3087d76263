#include "scoped_options.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/transcription.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sivra::engine;

namespace {

struct WordCase {
    const char* word;
    const char* expected;
};

void PrintTo(const WordCase& c, std::ostream* os) {
    *os << '"' << c.word << '"';
}

// The original transcription, kept as the IPA_FALLBACK=rules option.
class TranscribeWord : public testing::TestWithParam<WordCase> {
    ScopedTranscriptionOptions m_rules{kLetterRules};
};

TEST_P(TranscribeWord, GivesExpectedTranscription) {
    EXPECT_EQ(transcribeWord(GetParam().word), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LexiconAndRules, TranscribeWord,
    testing::Values(WordCase{"hello", "/həˈloʊ/"}, WordCase{"Hello", "/həˈloʊ/"},
                    WordCase{"u.s.", "/ˌjuːˈes/"}, WordCase{"staycation", "/steɪkæʃən/"},
                    WordCase{"decarbonization", "/dekɑːbɒnɪzæʃən/"},
                    WordCase{"crowdfunding", "/kraʊdfʌndɪnɡ/"}, WordCase{"thighbone", "/θaɪbɒne/"},
                    WordCase{"quokka", "/kwɒkkæ/"}, WordCase{"yeet", "/iiːt/"},
                    WordCase{"tiktok's", "/tɪktɒk's/"},
                    // The lookup keeps the hyphen and misses; the rules drop it.
                    WordCase{"covid-", "/kɒvɪd/"},
                    // U+2019 is removed, not turned into an apostrophe.
                    WordCase{"don\u2019t", "/dɒnt/"}, WordCase{"na\u00efve", "/ˈneɪv/"},
                    WordCase{"caf\u00e9", "/kæf/"}, WordCase{"-", "/…/"}, WordCase{"...", "/…/"},
                    WordCase{".", "/…/"}, WordCase{"", "/…/"},
                    // "fine." is not a key, so the rules read it without the full stop.
                    WordCase{"fine.", "/fɪne/"},
                    // Full Unicode lower-casing: KELVIN SIGN is k, İ is i plus a dropped dot.
                    WordCase{"\u212aelvin", "/ˈkelvən/"}, WordCase{"\u0130t", "/ˈɪt/"},
                    // Letters that lower-case to non-ASCII letters vanish.
                    WordCase{"\u0391\u0392\u0393", "/…/"}, WordCase{"\uff28\uff29", "/…/"},
                    // Rule order: "tion" before "t", "igh" before "i", "sion" before "s".
                    WordCase{"zzsion", "/zzʒən/"}, WordCase{"xjq", "/ksdʒq/"}));

std::size_t primaryStresses(std::string_view ipa) {
    std::size_t n = 0;
    for (auto at = ipa.find("ˈ"); at != std::string_view::npos; at = ipa.find("ˈ", at + 1))
        ++n;
    return n;
}

// Words the lexicon lacks go to the learned model: one primary stress per
// hyphen-separated part, and never the letter rules' guess.
TEST(TranscribeWordByDefault, UnknownWordsGoToTheModel) {
    ASSERT_EQ(transcriptionOptions().unknownWords, UnknownWords::Model);
    struct Case {
        const char* word;
        std::size_t parts;
    };
    const Case cases[] = {{"staycation", 1}, {"Decarbonization", 1}, {"quokka's", 1},
                          {"COVID-19", 1},   {"ok\u200bgo", 1},      {"zorbly-floop", 2},
                          {"CRWDFNDNG", 1},  {"bl\u00f6rf", 1}};
    for (const auto& c : cases) {
        std::string ipa = transcribeWord(c.word);
        EXPECT_EQ(primaryStresses(ipa), c.parts) << c.word << " " << ipa;
        EXPECT_NE(ipa, transcribeByRules(c.word)) << c.word;
        EXPECT_EQ(ipa.front(), '/');
        EXPECT_EQ(ipa.back(), '/');
    }
}

// What the model cannot spell, the rules still transcribe; what holds no
// letter is "/…/".
TEST(TranscribeWordByDefault, FallsBackToTheRulesOrNothing) {
    EXPECT_EQ(transcribeWord("stra\u00dfe"), "/stræe/");
    EXPECT_EQ(transcribeWord("\u0391\u0392"), "/…/");
    for (const char* word : {"", "-", "...", ".", "'", "''", "--", "3.5", "\u2019"})
        EXPECT_EQ(transcribeWord(word), "/…/") << word;
    std::string longWord(200, 'b');
    EXPECT_EQ(transcribeWord(longWord), "/" + longWord + "/");
}

// Code, paths and markup are no words a reader says: the letter rules, which
// cost nothing, transcribe them; words in brackets and quotes stay words.
TEST(TranscribeWordByDefault, CodeGoesToTheRules) {
    for (const char* code :
         {"zorb_ly", "zorbly/floop", "zorbly(x)", "zorb3ly", "$zorbly", "a.zorbly"})
        EXPECT_EQ(transcribeWord(code), transcribeByRules(code)) << code;
    for (const char* prose : {"(zorbly)", "\u201czorbly,\u201d", "zorbly...", "--zorbly--",
                              "zorbly-19", "\u00bfzorbly?"})
        EXPECT_EQ(transcribeWord(prose), transcribeWord("zorbly")) << prose;
}

// The model reads a normalised spelling: case, accents and hyphens do not
// change what it hears.
TEST(TranscribeWordByDefault, NormalisesBeforeTheModel) {
    EXPECT_EQ(transcribeWord("Blorfington"), transcribeWord("blorfington"));
    EXPECT_EQ(transcribeWord("BL\u00d6RFINGTON"), transcribeWord("blorfington"));
    EXPECT_EQ(transcribeWord("zorbly-floop"),
              "/" + transcribeWord("zorbly").substr(1, transcribeWord("zorbly").size() - 2) +
                  transcribeWord("floop").substr(1, transcribeWord("floop").size() - 2) + "/");
    EXPECT_EQ(transcribeWord("--zorbly--"), transcribeWord("zorbly"));
}

TEST(TranscribeWordWithoutLexicon, UsesTheFallbackForKnownWords) {
    ScopedTranscriptionOptions noLexicon{{UnknownWords::Model, false}};
    std::string hello = transcribeWord("hello");
    EXPECT_EQ(primaryStresses(hello), 1u) << hello;
    ScopedTranscriptionOptions rulesOnly{{UnknownWords::Rules, false}};
    EXPECT_EQ(transcribeWord("hello"), "/hellɒ/");
    EXPECT_EQ(transcribeWord("u.s."), "/ʌs/");
}

TEST(LookupLexicon, NormalisesThenLooksUp) {
    struct Case {
        const char* word;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"HELLO", "/həˈloʊ/"},     {"Mr.", "/ˈmɪstər/"},
        {"\"hello\"", "/həˈloʊ/"}, // quotes are removed
        {"he llo", "/həˈloʊ/"},    // so are spaces and digits
        {"h3llo", std::nullopt},   // "hllo" is no key
        {"covid-", std::nullopt},  {"", std::nullopt},
        {"!!!", std::nullopt},     {"'bout", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookupLexicon(c.word), c.expected) << c.word;
}

TEST(TranscribeByRules, IgnoresTheLexiconAndDropsStopsAndHyphens) {
    EXPECT_EQ(transcribeByRules("hello"), "/hellɒ/");
    EXPECT_EQ(transcribeByRules("U.S.-A."), "/ʌsæ/");
    EXPECT_EQ(transcribeByRules("rock'n'roll"), "/rɒk'n'rɒll/");
    EXPECT_EQ(transcribeByRules("2024"), "/…/");
}

} // namespace
