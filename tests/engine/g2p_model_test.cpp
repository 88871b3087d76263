/*
 * Checks the built-in model that turns a spelled word into phones and IPA, by comparing its
 * decoder with slower searches written here. searchAll tries every segmentation of a short word
 * and plainBeam runs an unoptimized beam; both walk the model with next and logProb, and arpabetOf
 * turns their token ids into the text transcribeToPhones returns. The helpers before them read the
 * header and token table straight from the model's bytes. Other tests load damaged copies of those
 * bytes, decode from several threads, and check the training words and the phone converter against
 * data files whose paths are macros.
 */
#include "arpabet.h"
#include "sivra/engine/g2p_model.h"
#include "sivra/engine/lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <tuple>

using namespace sivra::engine;
using namespace sivra::engine::g2p;

namespace {

// A view of the generated array, not a copy. Tests that change bytes copy it into a vector first.
std::span<const unsigned char> builtInBlob() {
    return {generated::kG2pModel, generated::kG2pModelSize};
}

// Cuts every lexicon value into UTF-8 characters by looking at the lead byte: "ˈ" starts with
// 0xCB, so it takes two bytes, and "b" takes one. The set keeps each character once.
std::set<std::string> lexiconSymbols() {
    std::set<std::string> symbols;
    for (std::size_t i = 0; i < lexicon::size(); ++i) {
        std::string_view value = lexicon::entryAt(i).value;
        for (std::size_t pos = 0; pos < value.size();) {
            std::size_t length = 1;
            // Where char is signed, a lead byte such as 0xCB would be negative, fail all three
            // comparisons and be cut into single bytes.
            auto lead = static_cast<unsigned char>(value[pos]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            symbols.emplace(value.substr(pos, length));
            pos += length;
        }
    }
    return symbols;
}

// The search resumes one byte after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t countOf(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The hash of the empty string is the FNV offset basis itself, since no byte is mixed in.
TEST(G2pModel, FnvSplitMatchesTheReferenceHash) {
    EXPECT_EQ(fnv1a32("hello"), 1335831723u);
    EXPECT_EQ(fnv1a32(""), 2166136261u);
}

// The size limit is 8 << 20 = 8388608 bytes.
TEST(G2pModel, BuiltInModelLoads) {
    const G2pModel* model = builtInModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->order(), 5u);
    EXPECT_LT(model->sizeInBytes(), 8u << 20);
}

// Words the lexicon lacks, of many shapes: names, coinages, misspellings,
// long and short, with an apostrophe.
constexpr const char* kUnknownWords[] = {
    "staycation",   "decarbonization",
    "crowdfunding", "quokka",
    "yeet",         "tiktok's",
    "zyxw",         "q",
    "brrr",         "blorfington",
    "grammarly",    "kubernetes",
    "ooo",          "aaaaaaaaaa",
    "strngth",      "pneumonoultramicroscopicsilicovolcanoconiosis",
};

// Words without a vowel letter, such as "brrr" and "q", must get exactly one primary stress too.
TEST(G2pModel, OutputUsesTheLexiconSymbolsWithOnePrimaryStress) {
    const G2pModel* model = builtInModel();
    ASSERT_NE(model, nullptr);
    std::set<std::string> symbols = lexiconSymbols();
    for (const char* word : kUnknownWords) {
        auto ipa = model->transcribe(word);
        ASSERT_TRUE(ipa) << word;
        EXPECT_EQ(countOf(*ipa, "ˈ"), 1u) << word << " " << *ipa;
        // Every character known from the lexicon is erased from this copy, so whatever is left is
        // one the lexicon never uses. Erasing whole UTF-8 characters cannot join the remaining
        // bytes into a new one.
        std::string rest = *ipa;
        for (const auto& s : symbols)
            for (auto at = rest.find(s); at != std::string::npos; at = rest.find(s))
                rest.erase(at, s.size());
        EXPECT_EQ(rest, "") << word << " " << *ipa;
    }
}

// Callers must pass lowercase letters and apostrophes only. The 65-letter word is refused for its
// length, while the 45-letter word in the list above must be accepted.
TEST(G2pModel, RefusesWhatItCannotSpell) {
    const G2pModel* model = builtInModel();
    ASSERT_NE(model, nullptr);
    const std::string words[] = {"",   "caf\xc3\xa9",       "a-b", "a.b", "ABC",
                                 "x1", std::string(65, 'a')};
    for (const auto& word : words)
        EXPECT_FALSE(model->transcribe(word)) << word;
}

// Exhaustive search over every segmentation of a short word, scored with the
// model's own probabilities: the beam must find the best one.
struct Best {
    // Starts far below the score of any short word, so the first complete segmentation replaces
    // it. Empty tokens afterwards mean that none was found.
    double score = -1e30;
    std::vector<std::uint32_t> tokens;
};

// Goes depth first: each call spends one or two letters on a token and recurses on the rest, so
// "cat" can be split as c-a-t, ca-t or c-at. The best stressed and the best unstressed results are
// kept apart, because the caller prefers a stressed one even at a lower score. The work grows
// exponentially with the length of the word, so keep the words short.
void searchAll(const G2pModel& m, const std::vector<G2pToken>& table, std::string_view letters,
               G2pModel::State state, bool stressed, double score, std::vector<std::uint32_t>& path,
               Best& best, Best& bestUnstressed) {
    if (letters.empty()) {
        // The end of the word is scored as a token of its own, so two paths can change places at
        // this last step.
        double total = score + m.logProb(state, kEndToken);
        Best& into = stressed ? best : bestUnstressed;
        if (total > into.score)
            into = {total, path};
        return;
    }
    for (std::uint32_t id = kEndToken + 1; id < table.size(); ++id) {
        const G2pToken& t = table[id];
        // A zero second letter marks a token that spells a single letter.
        std::size_t take = t.letters[1] ? 2 : 1;
        if (letters.size() < take || letterCode(letters[0]) != t.letters[0] ||
            (take == 2 && letterCode(letters[1]) != t.letters[1]))
            continue;
        // A token carries up to two phones and either may hold the primary stress. A second one in
        // the same word rules the path out.
        bool primary = isPrimaryStress(t.phones[0]) || isPrimaryStress(t.phones[1]);
        if (primary && stressed)
            continue;
        path.push_back(id);
        searchAll(m, table, letters.substr(take), m.next(state, id), stressed || primary,
                  score + m.logProb(state, id), path, best, bestUnstressed);
        // The path is shared by the whole recursion; taking the token off again lets the next
        // candidate start from the same prefix.
        path.pop_back();
    }
}

// Copies the bytes out, since a byte array need not be aligned for the struct. The blob must hold
// at least a whole header; nothing here checks that.
G2pModelHeader headerOf(std::span<const unsigned char> blob) {
    G2pModelHeader header;
    std::memcpy(&header, blob.data(), sizeof header);
    return header;
}

ModelLayout layoutOf(std::span<const unsigned char> blob) {
    const G2pModelHeader header = headerOf(blob);
    return modelLayout(header.tokenCount, header.nodeCount, header.childCount);
}

// The token table follows the header directly. Its length is taken from the header unchecked, so
// use this only on an intact blob.
std::vector<G2pToken> tokenTable(std::span<const unsigned char> blob) {
    const G2pModelHeader header = headerOf(blob);
    std::vector<G2pToken> table(header.tokenCount);
    std::memcpy(table.data(), blob.data() + sizeof header, table.size() * sizeof(G2pToken));
    return table;
}

// Gives the bare phone numbers, for failure messages only. A zero means that the slot holds no
// phone.
std::string phonesOf(const std::vector<G2pToken>& table, const std::vector<std::uint32_t>& tokens) {
    std::string out;
    for (auto id : tokens)
        for (auto p : table[id].phones)
            if (p)
                out += std::to_string(p) + ' ';
    return out;
}

// Spells token ids as the space-separated text that transcribeToPhones returns, so the two can be
// compared as strings.
std::string arpabetOf(const std::vector<G2pToken>& table,
                      const std::vector<std::uint32_t>& tokens) {
    std::string out;
    for (auto id : tokens)
        for (auto p : table[id].phones)
            if (p) {
                // Phone numbers start at 1. Vowels come first with three numbers each, one per
                // stress digit, then the consonants: p = 6 gives i = 5, which is kVowels[1] with
                // stress 2, and i = kVowels.size() * 3 is the first consonant.
                std::size_t i = p - 1u;
                out += (out.empty() ? "" : " ") +
                       (i < kVowels.size() * 3 ? std::string(kVowels[i / 3]) + char('0' + i % 3)
                                               : std::string(kConsonants[i - kVowels.size() * 3]));
            }
    return out;
}

TEST(G2pModel, BeamFindsTheBestSegmentationOfShortWords) {
    const G2pModel* model = builtInModel();
    ASSERT_NE(model, nullptr);
    auto table = tokenTable(builtInBlob());
    for (const char* word : {"cat", "ough", "xeno", "phyl", "tion", "aye", "qi", "bdo", "eau"}) {
        Best best, unstressed;
        std::vector<std::uint32_t> path;
        // The walk starts from the empty history {0, 0} advanced by the begin token, so the first
        // letters are scored as the start of a word.
        searchAll(*model, table, word, model->next({0, 0}, kBeginToken), false, 0.0, path, best,
                  unstressed);
        // An unstressed result counts only if no stressed segmentation exists, whatever their
        // scores.
        const Best& expected = best.tokens.empty() ? unstressed : best;
        ASSERT_FALSE(expected.tokens.empty()) << word;
        auto decoded = model->transcribeToPhones(word);
        ASSERT_TRUE(decoded) << word;
        // Compare as ARPAbet: the same segmentation gives the same phones.
        EXPECT_EQ(*decoded, arpabetOf(table, expected.tokens))
            << word << " tokens " << phonesOf(table, expected.tokens);
    }
}

// A plain beam search written from the model's public scores, as wide and
// as spread as the decoder's, which skips extensions that cannot reach its
// beam: both must end on the same segmentation of every word. Ties are
// broken by the history, so neither depends on what else was scored.
struct Hyp {
    // The state and the stress flag together decide every later score and which tokens are still
    // allowed; tokens only records how the hypothesis got there.
    G2pModel::State state;
    bool stressed;
    float score;
    std::vector<std::uint32_t> tokens;
};

// at[i] holds the hypotheses that have spelled the first i letters. Tokens only lead forward, to i
// + 1 or i + 2, so a list is complete when the loop reaches it. Returns nothing if no segmentation
// spells the whole word.
std::optional<Hyp> plainBeam(const G2pModel& m, const std::vector<G2pToken>& table,
                             std::string_view word) {
    // The width and the spread have to equal the decoder's, or the two beams may prune differently
    // and end on different words.
    constexpr std::size_t kWidth = 32;
    constexpr float kSpread = 8.0f;
    std::vector<std::vector<Hyp>> at(word.size() + 1);
    at[0].push_back({m.next({0, 0}, kBeginToken), false, 0.0f, {}});
    // Two hypotheses with the same state and stress have the same future, so only the better one
    // can win and the other is dropped. On equal scores the one already there stays.
    auto add = [&](std::vector<Hyp>& into, Hyp next) {
        for (Hyp& h : into)
            if (h.state == next.state && h.stressed == next.stressed) {
                if (h.score < next.score)
                    h = std::move(next);
                return;
            }
        into.push_back(std::move(next));
    };
    for (std::size_t pos = 0; pos < word.size(); ++pos) {
        // This reference stays valid while the beam is extended: the outer vector never grows, and
        // add only changes lists at later positions.
        auto& beam = at[pos];
        std::sort(beam.begin(), beam.end(), [](const Hyp& x, const Hyp& y) {
            if (x.score != y.score)
                return x.score > y.score;
            return std::tie(x.state.key, x.state.length, x.stressed) <
                   std::tie(y.state.key, y.state.length, y.stressed);
        });
        std::size_t keep = 0;
        // After the sort beam[0] is the best. With a best score of -3, hypotheses below -11 are
        // dropped even if fewer than 32 are left. For an empty list the first condition stops the
        // loop before beam[0] is read.
        while (keep < beam.size() && keep < kWidth && beam[keep].score >= beam[0].score - kSpread)
            ++keep;
        beam.resize(keep);
        for (const Hyp& h : beam)
            for (std::size_t take : {1, 2})
                for (std::uint32_t id = kEndToken + 1; id < table.size(); ++id) {
                    const G2pToken& t = table[id];
                    // The length check must come before the letters are compared, as word[pos + 1]
                    // would otherwise be read past the end for a two-letter token at the last
                    // letter.
                    if ((t.letters[1] ? 2u : 1u) != take || pos + take > word.size() ||
                        t.letters[0] != letterCode(word[pos]) ||
                        (take == 2 && t.letters[1] != letterCode(word[pos + 1])))
                        continue;
                    bool primary = isPrimaryStress(t.phones[0]) || isPrimaryStress(t.phones[1]);
                    if (primary && h.stressed)
                        continue;
                    Hyp next{m.next(h.state, id), h.stressed || primary,
                             h.score + m.logProb(h.state, id), h.tokens};
                    next.tokens.push_back(id);
                    add(at[pos + take], std::move(next));
                }
    }
    std::optional<Hyp> best;
    float bestScore = 0;
    for (const Hyp& h : at[word.size()]) {
        float score = h.score + m.logProb(h.state, kEndToken);
        // A stressed hypothesis replaces an unstressed one at any score and is never replaced by
        // one. The score decides only between two of the same kind.
        if (!best || (h.stressed && !best->stressed) ||
            (h.stressed == best->stressed && score > bestScore)) {
            best = h;
            bestScore = score;
        }
    }
    return best;
}

TEST(G2pModel, BeamSkipsOnlyWhatAPlainBeamWouldPrune) {
    const G2pModel* model = builtInModel();
    ASSERT_NE(model, nullptr);
    auto table = tokenTable(builtInBlob());
    std::size_t compared = 0;
    // Takes every 211th entry as a sample, since the plain beam tries the whole token table for
    // each hypothesis. Keys with other characters than a to z and the apostrophe are passed over,
    // because the model refuses them.
    for (std::size_t i = 0; i < lexicon::size(); i += 211) {
        const std::string word(lexicon::entryAt(i).key);
        if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || c == '\'';
            }))
            continue;
        auto expected = plainBeam(*model, table, word);
        // An unstressed winner is given a stress after decoding; leave those out.
        if (!expected || !expected->stressed)
            continue;
        auto decoded = model->transcribeToPhones(word);
        ASSERT_TRUE(decoded) << word;
        EXPECT_EQ(*decoded, arpabetOf(table, expected->tokens)) << word;
        ++compared;
    }
    // Many words are skipped above; without this count the test could pass after comparing next to
    // nothing.
    EXPECT_GT(compared, 400u);
}

// Each thread keeps its decoding buffers from word to word: whatever came
// before (a longer word, one refused half way, another thread's words), a
// word decodes as it does first thing in a fresh thread.
TEST(G2pModel, DecodesTheSameWhateverWasDecodedBefore) {
    const G2pModel* model = builtInModel();
    ASSERT_NE(model, nullptr);
    const std::vector<std::string> words = {"kubernetes",
                                            "a",
                                            "staycations",
                                            "zyx",
                                            "antidisestablishmentarianism",
                                            "ok",
                                            "grammarly",
                                            "qu'est",
                                            "floccinaucinihilipilification",
                                            "io"};
    auto decodeAll = [&](const std::vector<std::string>& order) {
        // The digit at the very end makes this word one the model refuses, so each run starts
        // right after a refusal.
        EXPECT_FALSE(model->transcribeToPhones("floccinaucinihilipilification7"));
        std::map<std::string, std::optional<std::string>> decoded;
        for (const std::string& word : order)
            decoded[word] = model->transcribeToPhones(word);
        return decoded;
    };
    std::map<std::string, std::optional<std::string>> fresh;
    // Joining at once means that one thread at a time writes to the map, and each word is the
    // first that its thread decodes.
    for (const std::string& word : words)
        std::thread([&] { fresh[word] = model->transcribeToPhones(word); }).join();
    // In reverse order each word follows a different one than before, so leftovers from a longer
    // word would show up in at least one direction.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    std::map<std::string, std::optional<std::string>> forward, backward;
    // Both threads decode through the same model at the same time, but each fills its own map,
    // which is read only after the joins.
    std::thread one([&] { forward = decodeAll(words); });
    std::thread other([&] { backward = decodeAll(reversed); });
    one.join();
    other.join();
    EXPECT_EQ(forward, fresh);
    EXPECT_EQ(backward, fresh);
    // If every word were refused, the maps would still be equal; this makes sure that something
    // was decoded.
    EXPECT_TRUE(fresh.at("kubernetes").has_value());
}

// A damaged model must be refused, or load and still decode without reading
// outside its blob: the engine then uses the letter rules.
TEST(G2pModel, TruncatedOrCorruptBlobsAreRefused) {
    auto blob = builtInBlob();
    std::vector<unsigned char> copy(blob.begin(), blob.end());
    for (std::size_t size : {std::size_t{0}, std::size_t{7}, sizeof(G2pModelHeader),
                             std::size_t{1000}, blob.size() / 2, blob.size() - 1}) {
        std::vector<unsigned char> cut(copy.begin(), copy.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(G2pModel::load(cut)) << "truncated to " << size;
    }
    // The length must match exactly, not just be long enough. The extra byte is removed again
    // because copy is the intact base for all the damage below.
    copy.push_back(0);
    EXPECT_FALSE(G2pModel::load(copy)) << "one byte too many";
    copy.pop_back();

    struct Damage {
        std::size_t offset;
        std::uint32_t value;
    };
    // Each row overwrites one 32-bit header field in a new copy, so a refusal can only come from
    // that field.
    const Damage headerDamage[] = {
        {0, 0x41414141},                                        // magic
        {offsetof(G2pModelHeader, version), kModelVersion + 1}, // version
        {offsetof(G2pModelHeader, order), 0},                   // order
        {offsetof(G2pModelHeader, order), 100},                 // order
        {offsetof(G2pModelHeader, bitsPerToken), 40},           // 5 x 40 bits
        {offsetof(G2pModelHeader, tokenCount), 2},              // no graphone
        {offsetof(G2pModelHeader, tokenCount), 5000},           // beyond 10 bits
        {offsetof(G2pModelHeader, nodeCount), 0},               // not even the empty history
        {offsetof(G2pModelHeader, nodeCount), 1u << 28},        // beyond a suffix link
        {offsetof(G2pModelHeader, childCount), 1u << 24},       // beyond a first child
        {offsetof(G2pModelHeader, childCount), 0},              // blob longer than its parts
    };
    for (const auto& d : headerDamage) {
        auto bad = copy;
        std::memcpy(bad.data() + d.offset, &d.value, sizeof d.value);
        EXPECT_FALSE(G2pModel::load(bad)) << "offset " << d.offset << " value " << d.value;
    }
    // A token that spells no letter, and a codebook entry that is no number.
    auto bad = copy;
    // At 4 bytes a token this is the first letter of token 10.
    bad[sizeof(G2pModelHeader) + 4 * 10] = 0;
    EXPECT_FALSE(G2pModel::load(bad));
    // Starts again from the intact bytes, so that the NaN is the only damage. NaN compares false
    // with every number, so scores built on it could not be ranked.
    bad = copy;
    float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bad.data() + layoutOf(blob).codebooks, &nan, sizeof nan);
    EXPECT_FALSE(G2pModel::load(bad));
}

TEST(G2pModel, ScrambledTablesStillDecodeSafely) {
    auto blob = builtInBlob();
    // A fixed seed repeats the same damage in each run, so a failure can be reproduced.
    std::mt19937 random(20261216);
    const ModelLayout layout = layoutOf(blob);
    const auto at = [](std::size_t offset) { return std::ptrdiff_t(offset); };
    for (int round = 0; round < 4; ++round) {
        std::vector<unsigned char> bad(blob.begin(), blob.end());
        // Every node's children and suffix out of range; every child's token
        // and next node out of range.
        if (round == 0)
            std::fill(bad.begin() + at(layout.nodes), bad.begin() + at(layout.children), 0x5a);
        if (round == 1)
            std::fill(bad.begin() + at(layout.children), bad.end(), 0xff);
        // Only bytes from the nodes onward are changed. The header stays intact, so the model must
        // still load and the decoder itself has to cope with the bad links. Rounds 2 and 3 have
        // nothing but this random damage.
        std::uniform_int_distribution<std::size_t> anywhere(layout.nodes, bad.size() - 1);
        for (int i = 0; i < 200000; ++i)
            bad[anywhere(random)] = static_cast<unsigned char>(random());
        auto model = G2pModel::load(bad);
        ASSERT_TRUE(model);
        for (const char* word : {"quokka", "zyxw", "blorfington"}) {
            auto ipa = model->transcribe(word);
            // Either outcome is accepted, no result or some text, but not an empty text. Reads
            // outside the blob would show as a crash or in a memory checker, not in these
            // expectations.
            if (ipa) {
                EXPECT_FALSE(ipa->empty());
            }
        }
    }
}

// The trainer never saw a word of the evaluation split.
TEST(G2pModel, NoHeldOutWordWasTrainedOn) {
    std::ifstream in(SIVRA_G2P_TRAINING_WORDS);
    ASSERT_TRUE(in) << SIVRA_G2P_TRAINING_WORDS;
    std::size_t words = 0;
    for (std::string word; std::getline(in, word); ++words)
        EXPECT_FALSE(isHeldOut(word)) << word;
    // An empty or cut-off word list would pass the loop above without a failure.
    EXPECT_GT(words, 100000u);
}

// The converter the model's output goes through is the lexicon generator's:
// over the whole source data it reproduces every lexicon entry.
TEST(ArpabetToIpa, ReproducesTheLexiconFromItsSourceData) {
    std::ifstream in(SIVRA_LEXICON_SOURCE);
    ASSERT_TRUE(in);
    // The first group is the word, the second its phones without trailing blanks or a # comment. A
    // line such as "HELLO(2)": "HH EH0 L OW1", gives HELLO(2) and HH EH0 L OW1; lines of any other
    // form are skipped.
    const std::regex line(R"re(^\s*"([^"]+)": "([^"#]*?)\s*(#.*)?",?$)re");
    std::map<std::string, std::pair<int, std::string>> first;
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line))
            continue;
        std::string word = m[1];
        int variant = 1;
        // A number in parentheses marks another pronunciation of the same word: HELLO(2) becomes
        // variant 2 of HELLO. Words without one are variant 1.
        if (auto paren = word.rfind('('); paren != std::string::npos && word.back() == ')') {
            variant = std::stoi(word.substr(paren + 1));
            word.resize(paren);
        }
        for (auto& c : word)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // The lowest variant wins whatever the order of the lines: if hello(2) comes first, a
        // later hello replaces it. Of two lines with the same number the first stays.
        auto [it, fresh] = first.try_emplace(word, variant, m[2]);
        if (!fresh && variant < it->second.first)
            it->second = {variant, m[2]};
    }
    std::size_t compared = 0;
    for (const auto& [word, entry] : first) {
        auto expected = lexicon::find(word);
        if (!expected)
            continue; // skipped by the generator (digits, leading punctuation)
        std::string ipa, error;
        ASSERT_TRUE(arpabetToIpa(entry.second, ipa, error)) << word << ": " << error;
        EXPECT_EQ(ipa, *expected) << word;
        ++compared;
    }
    // The loop starts from the source words, so it would not notice a lexicon entry that has no
    // source line; the equal counts rule that out.
    EXPECT_EQ(compared, lexicon::size());
}

} // namespace
