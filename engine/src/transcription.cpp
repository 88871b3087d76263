#include "sivra/engine/transcription.h"

#include "sivra/engine/g2p_model.h"
#include "sivra/engine/lexicon.h"
#include "sivra/engine/unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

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

std::string withoutStopsAndHyphens(std::string_view clean) {
    std::string letters;
    letters.reserve(clean.size());
    for (char c : clean) {
        if (c != '.' && c != '-')
            letters += c;
    }
    return letters;
}

std::atomic<UnknownWords> g_unknownWords{UnknownWords::Model};
std::atomic<bool> g_useLexicon{true};
std::atomic<Accent> g_accent{Accent::American};

// Forms of a word that are not keys themselves but name one: "today." at a
// sentence's end, 'quoted' in single quotes. Abbreviations that are keys
// ("u.s.") were found before any of these is tried.
std::string_view withoutTrailingStops(std::string_view form) {
    while (!form.empty() && form.back() == '.')
        form.remove_suffix(1);
    return form;
}

std::string_view withoutEnclosingApostrophes(std::string_view form) {
    while (!form.empty() && form.front() == '\'')
        form.remove_prefix(1);
    while (!form.empty() && form.back() == '\'')
        form.remove_suffix(1);
    return form;
}

// The word without trailing full stops and enclosing apostrophes, in any
// order ("'fine'." and "'fine.'").
std::string_view coreOf(std::string_view form) {
    return withoutEnclosingApostrophes(withoutTrailingStops(withoutEnclosingApostrophes(form)));
}

std::optional<std::string_view> findKnownForm(std::string_view form) {
    for (std::string_view candidate :
         {form, withoutTrailingStops(form), withoutEnclosingApostrophes(form), coreOf(form)}) {
        if (auto value = lexicon::find(candidate))
            return value;
    }
    return std::nullopt;
}

// Names and new words recur through a text; decoding one costs a fraction of
// a millisecond, finding it again a hash look-up. One cache serves every
// thread, since a text's pieces are shared out among threads and the same
// word turns up in several shares; it starts over when full, so it stays
// small. The decode itself runs outside the lock.
std::optional<std::string> modelTranscription(const std::string& letters) {
    constexpr std::size_t kCacheEntries = 16384;
    static std::mutex lock;
    static std::unordered_map<std::string, std::optional<std::string>> cache;
    {
        std::lock_guard guard(lock);
        if (auto it = cache.find(letters); it != cache.end())
            return it->second;
    }
    const g2p::G2pModel* model = g2p::builtInModel();
    std::optional<std::string> ipa = model ? model->transcribe(letters) : std::nullopt;
    std::lock_guard guard(lock);
    if (cache.size() >= kCacheEntries)
        cache.clear();
    cache.emplace(letters, ipa);
    return ipa;
}

bool isOpening(char32_t c) noexcept {
    return std::u32string_view(U"([{\"'<-\u00ab\u2018\u201c\u00bf\u00a1").find(c) !=
           std::u32string_view::npos;
}

bool isClosing(char32_t c) noexcept {
    return std::u32string_view(U")]}\"'>-\u00bb\u2019\u201d.,;:!?\u2026").find(c) !=
           std::u32string_view::npos;
}

bool isApostrophe(char32_t c) noexcept {
    return c == '\'' || c == 0x2019 || c == 0x02BC;
}

bool isLetterSegment(std::u32string_view segment) {
    return std::all_of(segment.begin(), segment.end(), [](char32_t c) {
        return isApostrophe(c) || u_isalpha(UChar32(c)) || u_getCombiningClass(UChar32(c)) != 0;
    });
}

bool isDigitSegment(std::u32string_view segment) {
    return std::all_of(segment.begin(), segment.end(),
                       [](char32_t c) { return c >= '0' && c <= '9'; });
}

// A word as prose writes it: letters with their accents and apostrophes,
// parts joined by hyphens (a part may be a number, as in "COVID-19"), inside
// brackets, quotes and trailing punctuation. Code, paths and markup
// ("foo_bar", "a/b.txt", "f(x)", "$HOME") are not words a reader says, and
// are left to the letter rules, which cost nothing.
bool isWrittenAsWord(std::string_view raw) {
    std::u32string text;
    for (std::size_t pos = 0; pos < raw.size();) {
        // Invisible format characters (a zero-width space, a soft hyphen)
        // change nothing a reader sees.
        char32_t c = decodeUtf8(raw, pos);
        if (u_charType(UChar32(c)) != U_FORMAT_CHAR)
            text += c;
    }
    std::u32string_view core = text;
    while (!core.empty() && isOpening(core.front()))
        core.remove_prefix(1);
    while (!core.empty() && isClosing(core.back()))
        core.remove_suffix(1);
    bool hasLetters = false;
    while (!core.empty()) {
        auto hyphen = core.find(U'-');
        std::u32string_view segment = core.substr(0, hyphen);
        if (isLetterSegment(segment) && !segment.empty())
            hasLetters = true;
        else if (!isDigitSegment(segment))
            return false;
        core =
            hyphen == std::u32string_view::npos ? std::u32string_view{} : core.substr(hyphen + 1);
        if (hyphen != std::u32string_view::npos && core.empty())
            return false;
    }
    return hasLetters;
}

// One hyphen-free part: the lexicon's, else the model's, else the rules'.
void appendPart(std::string_view part, bool useLexicon, bool useModel, std::string& out) {
    if (useLexicon) {
        if (auto value = lexicon::find(part)) {
            out += *value;
            return;
        }
    }
    std::string letters = withoutStopsAndHyphens(part);
    if (letters.empty())
        return;
    if (useModel) {
        if (auto ipa = modelTranscription(letters)) {
            out += *ipa;
            return;
        }
    }
    std::string ruled = rulesOver(letters);
    out.append(ruled, 1, ruled.size() - 2);
}

// `spelling` holds the key alphabet only (see spellingOf); `raw` is the word
// as written, looked at only when the lexicon has no form of it.
std::string transcribeSpelling(std::string_view raw, std::string_view spelling, bool useLexicon) {
    if (useLexicon) {
        if (auto value = findKnownForm(spelling))
            return slashed(*value);
    }
    const bool useModel = isWrittenAsWord(raw);
    std::string_view core = coreOf(spelling);
    std::string body;
    while (!core.empty()) {
        auto hyphen = core.find('-');
        appendPart(core.substr(0, hyphen), useLexicon, useModel, body);
        core = hyphen == std::string_view::npos ? std::string_view{} : core.substr(hyphen + 1);
    }
    return body.empty() ? std::string(kNoLetters) : slashed(body);
}

} // namespace

void setTranscriptionOptions(const TranscriptionOptions& options) noexcept {
    g_unknownWords.store(options.unknownWords, std::memory_order_relaxed);
    g_useLexicon.store(options.useLexicon, std::memory_order_relaxed);
    g_accent.store(options.accent, std::memory_order_relaxed);
}

std::string inAccent(std::string ipa, std::string_view spelling) {
    if (g_accent.load(std::memory_order_relaxed) == Accent::American)
        return ipa;
    return britishIpa(ipa, spelling);
}

TranscriptionOptions transcriptionOptions() noexcept {
    return {g_unknownWords.load(std::memory_order_relaxed),
            g_useLexicon.load(std::memory_order_relaxed), g_accent.load(std::memory_order_relaxed)};
}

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
// it meets, and neither the model's phone table nor a letter rule produces one.
namespace {

std::string americanToken(std::string_view raw, std::string_view clean,
                          const TranscriptionOptions& options) {
    // `clean` drops letters outside a-z, so "naïve" would be looked up as
    // "nave": a word with accents is read by its spelling with them removed.
    const bool accented = std::any_of(raw.begin(), raw.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (accented && options.unknownWords == UnknownWords::Model) {
        if (auto spelling = spellingOf(raw))
            return transcribeSpelling(raw, *spelling, options.useLexicon);
    }
    if (options.useLexicon) {
        if (auto found = lookupClean(clean))
            return std::move(*found);
    }
    if (options.unknownWords == UnknownWords::Model) {
        if (auto spelling = spellingOf(raw))
            return transcribeSpelling(raw, *spelling, options.useLexicon);
    }
    return rulesOver(withoutStopsAndHyphens(clean));
}

} // namespace

std::string transcribeToken(std::string_view raw, std::string_view clean) {
    const TranscriptionOptions options = transcriptionOptions();
    std::string american = americanToken(raw, clean, options);
    if (options.accent == Accent::American)
        return american;
    return britishIpa(american, raw);
}

std::string transcribeWordIn(std::string_view word, Accent accent) {
    std::string clean;
    appendLowerKept(word, KeptChars::KeyAlphabet, clean);
    std::string american = americanToken(word, clean, transcriptionOptions());
    return accent == Accent::American ? american : britishIpa(american, word);
}

std::string transcribeWord(std::string_view word) {
    std::string clean;
    appendLowerKept(word, KeptChars::KeyAlphabet, clean);
    return transcribeToken(word, clean);
}

} // namespace sivra::engine
