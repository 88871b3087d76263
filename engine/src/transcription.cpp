#include "sivra/engine/transcription.h"

#include "sivra/engine/lexicon.h"
#include "sivra/engine/unicode.h"

#include <array>

namespace sivra::engine {
namespace {

struct LetterRule {
    std::string_view letters;
    std::string_view sound;
};

// Order matters: the scan takes the first rule that matches, and every rule
// stands below the longer rules that share its first letters.
constexpr std::array<LetterRule, 35> kLetterRules{{
    {"tion", "ʃən"}, {"sion", "ʒən"}, {"ch", "tʃ"},  {"sh", "ʃ"},  {"th", "θ"},   {"ph", "f"},
    {"ck", "k"},     {"qu", "kw"},    {"ee", "iː"},  {"ea", "iː"}, {"oo", "uː"},  {"ou", "aʊ"},
    {"ow", "aʊ"},    {"ai", "eɪ"},    {"ay", "eɪ"},  {"oa", "əʊ"}, {"igh", "aɪ"}, {"oy", "ɔɪ"},
    {"oi", "ɔɪ"},    {"ar", "ɑː"},    {"or", "ɔː"},  {"er", "ə"},  {"ir", "ɜː"},  {"ur", "ɜː"},
    {"a", "æ"},      {"e", "e"},      {"i", "ɪ"},    {"o", "ɒ"},   {"u", "ʌ"},    {"y", "i"},
    {"c", "k"},      {"g", "ɡ"},      {"j", "dʒ"},   {"x", "ks"},  {"r", "r"},
}};

constexpr std::string_view kNoLetters = "/…/";
constexpr std::string_view kTurnedR = "ɹ";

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

// `letters` holds only a-z and the apostrophe.
std::string rulesOver(std::string_view letters) {
    if (letters.empty())
        return std::string(kNoLetters);
    std::string out = "/";
    std::size_t pos = 0;
    while (pos < letters.size()) {
        auto rest = letters.substr(pos);
        const LetterRule* match = nullptr;
        for (const auto& rule : kLetterRules) {
            if (rest.starts_with(rule.letters)) {
                match = &rule;
                break;
            }
        }
        if (match) {
            out += match->sound;
            pos += match->letters.size();
        } else {
            out += letters[pos++];
        }
    }
    out += '/';
    return out;
}

std::string withoutTurnedR(std::string text) {
    auto at = text.find(kTurnedR);
    if (at == std::string::npos)
        return text;
    std::string out(text, 0, at);
    for (std::size_t from = at; from < text.size();) {
        if (std::string_view(text).substr(from).starts_with(kTurnedR)) {
            out += 'r';
            from += kTurnedR.size();
        } else {
            out += text[from++];
        }
    }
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

std::string transcribeCleanWord(std::string_view clean) {
    if (auto found = lookupClean(clean))
        return withoutTurnedR(std::move(*found));
    std::string letters;
    letters.reserve(clean.size());
    for (char c : clean) {
        if (c != '.' && c != '-')
            letters += c;
    }
    return withoutTurnedR(rulesOver(letters));
}

std::string transcribeWord(std::string_view word) {
    std::string clean;
    appendLowerKept(word, KeptChars::KeyAlphabet, clean);
    return transcribeCleanWord(clean);
}

} // namespace sivra::engine
