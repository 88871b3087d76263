/*
 * Checks the pronunciation table both as a whole and by sample. Three tests walk entryAt() from 0
 * to size() to verify key order, the characters allowed in keys and values, and that find()
 * returns for a key the value stored beside it. A set of known rows then pins single values, and a
 * list of near misses shows that find() does no case folding, trimming or prefix matching.
 */
#include "sivra/engine/lexicon.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace lexicon = sivra::engine::lexicon;

namespace {

// Every value must be a sequence of these units and nothing else.
constexpr std::array<std::string_view, 40> kValueUnits{
    "ɜːr", "ɑː", "ɔː", "iː", "uː", "aɪ", "aʊ", "eɪ", "oʊ", "ɔɪ", "ər", "tʃ", "dʒ", "æ",
    "e",   "ɪ",  "ʊ",  "ʌ",  "ə",  "p",  "b",  "t",  "d",  "k",  "ɡ",  "f",  "v",  "θ",
    "ð",   "s",  "z",  "ʃ",  "ʒ",  "h",  "m",  "n",  "ŋ",  "l",  "r",  "w"};
// Tried after the units above. A lone "a", "i", "o" or length mark is in neither list, so a value
// with half a vowel is rejected.
constexpr std::array<std::string_view, 3> kMoreUnits{"j", "ˈ", "ˌ"};

// Strips one unit off the front per round until nothing is left or nothing fits, so "həˈloʊ" goes
// as h, ə, ˈ, l, oʊ. An empty value passes, which is why the caller checks for emptiness first.
bool isValueUnitSequence(std::string_view value) {
    while (!value.empty()) {
        bool matched = false;
        auto tryUnits = [&](const auto& units) {
            for (auto unit : units) {
                // Once a unit is taken, the flag stops the rest of this round, including the
                // second list, from taking another.
                if (!matched && value.starts_with(unit)) {
                    value.remove_prefix(unit.size());
                    matched = true;
                }
            }
        };
        tryUnits(kValueUnits);
        tryUnits(kMoreUnits);
        if (!matched)
            return false;
    }
    return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "ˈæ" is four bytes but two
// code points.
std::size_t codePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// An exact count, so adding or dropping dictionary rows means changing this number too.
TEST(Lexicon, HasTheExpectedSize) {
    EXPECT_EQ(lexicon::size(), 126031u);
}

TEST(Lexicon, KeysAreSortedUniqueAndInTheKeyAlphabet) {
    std::string_view previous;
    for (std::size_t i = 0; i < lexicon::size(); ++i) {
        auto [key, value] = lexicon::entryAt(i);
        ASSERT_GE(key.size(), 1u);
        ASSERT_LE(key.size(), 28u) << key;
        // Stricter for the first character than for the rest: an apostrophe may stand inside or at
        // the end of a key but not open it.
        ASSERT_TRUE(key[0] >= 'a' && key[0] <= 'z') << key;
        for (char c : key)
            ASSERT_TRUE((c >= 'a' && c <= 'z') || c == '\'' || c == '.' || c == '-') << key;
        if (i > 0) {
            // Strictly less, so one comparison rules out both disorder and duplicates.
            ASSERT_LT(previous, key);
        }
        previous = key;
    }
}

TEST(Lexicon, ValuesUseOnlyTheIpaUnits) {
    std::set<std::string_view> distinct;
    for (std::size_t i = 0; i < lexicon::size(); ++i) {
        auto [key, value] = lexicon::entryAt(i);
        ASSERT_FALSE(value.empty()) << key;
        ASSERT_LE(codePoints(value), 35u) << key;
        ASSERT_TRUE(isValueUnitSequence(value)) << key << " -> " << value;
        // The lexicon writes ASCII r and U+0261 g; ɹ and ASCII g never appear.
        ASSERT_EQ(value.find("ɹ"), std::string_view::npos) << key;
        ASSERT_EQ(value.find('g'), std::string_view::npos) << key;
        // The set keeps views, not copies, so the values must stay in place after entryAt()
        // returns.
        distinct.insert(value);
    }
    // Some spellings share a value, as "aaron's" and "aarons" do, so this is a lower bound and not
    // size().
    EXPECT_GT(distinct.size(), 100000u);
}

TEST(Lexicon, EveryKeyIsFoundByLookup) {
    for (std::size_t i = 0; i < lexicon::size(); ++i) {
        auto [key, value] = lexicon::entryAt(i);
        auto found = lexicon::find(key);
        ASSERT_TRUE(found) << key;
        ASSERT_EQ(*found, value) << key;
    }
}

struct Row {
    const char* key;
    const char* value;
};

// Makes each row a test of its own, so one wrong value does not hide the others.
class LexiconRow : public testing::TestWithParam<Row> {};

TEST_P(LexiconRow, HoldsKnownValue) {
    auto found = lexicon::find(GetParam().key);
    ASSERT_TRUE(found) << GetParam().key;
    EXPECT_EQ(*found, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    KnownRows, LexiconRow,
    testing::Values(Row{"the", "ðə"}, Row{"a", "ə"}, Row{"hello", "həˈloʊ"},
                    Row{"world", "ˈwɜːrld"}, Row{"water", "ˈwɔːtər"}, Row{"happy", "ˈhæpiː"},
                    Row{"measure", "ˈmeʒər"}, Row{"photography", "fəˈtɑːɡrəfiː"},
                    Row{"accumulate", "əˈkjuːmjəˌleɪt"}, Row{"garage", "ɡərˈɑːʒ"},
                    Row{"aaa", "ˌtrɪpəˈleɪ"}, Row{"dr.", "ˈdraɪv"}, Row{"u.s.", "ˌjuːˈes"},
                    Row{"u.s", "ˈjuːz"}, Row{"aaron's", "ˈerənz"}, Row{"aarons", "ˈerənz"},
                    Row{"students'", "ˈstuːdənts"}, Row{"don't", "ˈdoʊnt"}, Row{"goin'", "ˈɡoʊən"},
                    Row{"t-shirt", "ˈtiːˌsɜːrt"}, Row{"hmm", "hm"}, Row{"x", "ˈeks"},
                    Row{"w", "ˈdʌbəljuː"}, Row{"y'all", "ˌjɔːl"}, Row{"ad-hoc", "ˈædˈhɑːk"},
                    Row{"etc.", "ˌetˈsetərə"},
                    // Comments after '#' in the source are not part of the value.
                    Row{"aalborg", "ˈɔːlbɔːrɡ"},
                    Row{"antidisestablishmentarianism", "ˌæntaɪˌdɪsəˌstæblɪʃmənˈteriːəˌnɪzəm"}));

TEST(Lexicon, LookupIsExactAndWhole) {
    for (const char* absent : {"", "Hello", "HELLO", "helloo", "hello ", "'bout", "'cause", "a(2)",
                               "aalto # name", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
        EXPECT_FALSE(lexicon::find(absent)) << '"' << absent << '"';
    }
}

} // namespace
