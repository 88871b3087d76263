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

class TranscribeWord : public testing::TestWithParam<WordCase> {};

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
