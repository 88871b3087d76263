#include "sivra/engine/transcription.h"

#include "sivra/engine/lexicon.h"
#include "sivra/engine/unicode.h"

#include <array>
#include <cstdint>

namespace sivra::engine {
namespace {

struct LetterRule {
    std::string_view letters;
    std::string_view sound;
};

// Order matters: the scan takes the first rule that matches, and every rule
// stands below the longer rules that share its first letters.
constexpr std::array<LetterRule, 35> kLetterRules{{
    {"tion", "ʃən"}, {"sion", "ʒən"}, {"ch", "tʃ"}, {"sh", "ʃ"},  {"th", "θ"},   {"ph", "f"},
    {"ck", "k"},     {"qu", "kw"},    {"ee", "iː"}, {"ea", "iː"}, {"oo", "uː"},  {"ou", "aʊ"},
    {"ow", "aʊ"},    {"ai", "eɪ"},    {"ay", "eɪ"}, {"oa", "əʊ"}, {"igh", "aɪ"}, {"oy", "ɔɪ"},
    {"oi", "ɔɪ"},    {"ar", "ɑː"},    {"or", "ɔː"}, {"er", "ə"},  {"ir", "ɜː"},  {"ur", "ɜː"},
    {"a", "æ"},      {"e", "e"},      {"i", "ɪ"},   {"o", "ɒ"},   {"u", "ʌ"},    {"y", "i"},
    {"c", "k"},      {"g", "ɡ"},      {"j", "dʒ"},  {"x", "ks"},  {"r", "r"},
}};

constexpr std::string_view kNoLetters = "/…/";

std::string slashed(std::string_view body) {
    std::string out;
    out.reserve(body.size() + 2);
    out += '/';
    out += body;
    out += '/';
    return out;
}

std::optional<std::string> lookupClean(std::string_view clean) {
    if (auto value = lexicon::find(clean))
        return slashed(*value);
    return std::nullopt;
}

bool matchesAt(std::string_view letters, std::size_t pos, std::string_view pattern) {
    if (letters.size() - pos < pattern.size())
        return false;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (letters[pos + i] != pattern[i])
            return false;
    }
    return true;
}

// For each letter, the rules that begin with it, in table order.
struct RuleIndex {
    std::array<std::array<std::uint8_t, 8>, 26> rules{};
    std::array<std::uint8_t, 26> counts{};
};

constexpr RuleIndex makeRuleIndex() {
    RuleIndex index;
    for (std::size_t i = 0; i < kLetterRules.size(); ++i) {
        auto letter = static_cast<std::size_t>(kLetterRules[i].letters[0] - 'a');
        index.rules[letter][index.counts[letter]++] = static_cast<std::uint8_t>(i);
    }
    return index;
}

constexpr RuleIndex kRuleIndex = makeRuleIndex();

const LetterRule* ruleAt(std::string_view letters, std::size_t pos) {
    char c = letters[pos];
    if (c < 'a' || c > 'z')
        return nullptr;
    auto letter = static_cast<std::size_t>(c - 'a');
    for (std::size_t i = 0; i < kRuleIndex.counts[letter]; ++i) {
        const LetterRule& rule = kLetterRules[kRuleIndex.rules[letter][i]];
        if (matchesAt(letters, pos, rule.letters))
            return &rule;
    }
    return nullptr;
}

// `letters` holds only a-z and the apostrophe.
std::string rulesOver(std::string_view letters) {
    if (letters.empty())
        return std::string(kNoLetters);
    std::string out;
    out.reserve(letters.size() * 3 + 2);
    out += '/';
    std::size_t pos = 0;
    while (pos < letters.size()) {
        if (const LetterRule* rule = ruleAt(letters, pos)) {
            out += rule->sound;
            pos += rule->letters.size();
        } else {
            out += letters[pos++];
        }
    }
    out += '/';
    return out;
}

} // namespace

std::optional<std::string> lookupLexicon(std::string_view word) {
    std::string clean;
    appendLowerKept(word, KeptChars::KeyAlphabet, clean);
    return lookupClean(clean);
}

std::string transcribeByRules(std::string_view word) {
    std::string letters;
    appendLowerKept(word, KeptChars::LettersApostrophe, letters);
    return rulesOver(letters);
}

// Transcriptions never contain "ɹ": the lexicon generator writes "r" for any
// it meets, and no letter rule produces one.
std::string transcribeCleanWord(std::string_view clean) {
    if (auto found = lookupClean(clean))
        return std::move(*found);
    std::string letters;
    letters.reserve(clean.size());
    for (char c : clean) {
        if (c != '.' && c != '-')
            letters += c;
    }
    return rulesOver(letters);
}

std::string transcribeWord(std::string_view word) {
    std::string clean;
    appendLowerKept(word, KeptChars::KeyAlphabet, clean);
    return transcribeCleanWord(clean);
}

} // namespace sivra::engine
