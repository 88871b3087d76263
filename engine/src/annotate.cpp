#include "sivra/engine/annotate.h"

#include "sivra/engine/heteronyms.h"
#include "sivra/engine/spoken_context.h"
#include "sivra/engine/spoken_forms.h"
#include "sivra/engine/transcription.h"
#include "sivra/engine/unicode.h"

#include <algorithm>

namespace sivra::engine {

namespace {

enum class CharKind { Separator, Cjk, Other };

bool isAsciiSeparator(unsigned char byte) noexcept {
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

// ASCII is decided inline; only other bytes pay for decoding.
CharKind kindAt(std::string_view text, std::size_t& pos) noexcept {
    auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return isAsciiSeparator(byte) ? CharKind::Separator : CharKind::Other;
    }
    char32_t c = decodeUtf8(text, pos);
    if (isWordSeparator(c))
        return CharKind::Separator;
    return isCjk(c) ? CharKind::Cjk : CharKind::Other;
}

} // namespace

std::optional<std::string_view> TokenSplitter::next() noexcept {
    // Work on locals: the byte loop is the hottest loop of segmentation, and
    // the member would be reloaded and stored on every byte.
    const std::string_view text = m_text;
    std::size_t pos = m_pos;
    std::size_t start;
    CharKind runKind;
    do {
        if (pos >= text.size()) {
            m_pos = pos;
            return std::nullopt;
        }
        start = pos;
        runKind = kindAt(text, pos);
    } while (runKind == CharKind::Separator);

    // A run longer than kMaxPieceBytes is cut there (at a character): no
    // word is that long, and a file of one endless run would otherwise be
    // one piece whose rendering costs many times its size.
    const std::size_t end = std::min(text.size(), start + kMaxPieceBytes);
    while (pos < end) {
        auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            // Printable ASCII is the common case: one compare per byte.
            if (isAsciiSeparator(byte) || runKind != CharKind::Other)
                break;
            ++pos;
            continue;
        }
        std::size_t here = pos;
        if (kindAt(text, pos) != runKind) {
            pos = here;
            break;
        }
    }
    m_pos = pos;
    return text.substr(start, pos - start);
}

namespace {

bool isAsciiAlnum(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A web address or an e-mail address, possibly wrapped in brackets or
// followed by punctuation: "[link](http://x.y).", "<ann@example.org>".
bool looksLikeAddress(std::string_view raw) noexcept {
    if (raw.find("://") != std::string_view::npos || raw.find("www.") != std::string_view::npos ||
        raw.find("mailto:") != std::string_view::npos)
        return true;
    auto at = raw.find('@');
    if (at == std::string_view::npos || at == 0 || !isAsciiAlnum(raw[at - 1]))
        return false;
    auto dot = raw.find('.', at + 1);
    return dot != std::string_view::npos && dot > at + 1 && dot + 1 < raw.size() &&
           isAsciiAlnum(raw[dot + 1]);
}

// Letter names, as a reader spells an acronym.
constexpr std::string_view kLetterNames[26] = {
    "eɪ",   "biː", "siː", "diː", "iː",        "ef",  "dʒiː", "eɪtʃ", "aɪ",
    "dʒeɪ", "keɪ", "el",  "em",  "en",        "oʊ",  "piː",  "kjuː", "ɑːr",
    "es",   "tiː", "juː", "viː", "ˈdʌbəljuː", "eks", "waɪ",  "ziː"};

// Whether a token may be a number, an amount, a time, a symbol or an
// acronym: a digit or a sign a reader names anywhere, or two capitals at
// its start. Most words are neither and are told so here, cheaply.
bool maySpeakOtherwise(std::string_view raw) noexcept {
    std::size_t capitals = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c >= '0' && c <= '9')
            return true;
        // & + = ~ # % @ < >, and the lead bytes of ½ ° ± × ÷ ⅓ ≈ ℃.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '&' || byte == '+' || byte == '=' || byte == '~' || byte == '#' ||
            byte == '%' || byte == '@' || byte == '<' || byte == '>' || byte == 0xC2 ||
            byte == 0xC3 || byte == 0xE2)
            return true;
        if (c >= 'A' && c <= 'Z' && capitals == i)
            ++capitals;
    }
    return capitals >= 2;
}

// One IPA string for the words a reader says.
std::string ipaOfSpoken(const std::vector<SpokenWord>& words) {
    std::string ipa = "/";
    for (const SpokenWord& word : words) {
        if (ipa.size() > 1)
            ipa += ' ';
        if (word.letter) {
            ipa += inAccent(std::string(kLetterNames[word.text[0] - 'a']), word.text);
            continue;
        }
        // The dictionary's "twenty-one" and "thirty-two" are misread
        // (/ˌwɔːn/, /ˈθɜːrˌdiː/); a number's compound is its two words.
        std::string_view text = word.text;
        for (std::size_t hyphen; !text.empty(); text.remove_prefix(hyphen + 1)) {
            hyphen = std::min(text.find('-'), text.size() - 1);
            const std::string part(text.substr(0, text.find('-')));
            const std::string said = transcribeWord(part);
            ipa.append(said, 1, said.size() - 2); // without its slashes
        }
    }
    return ipa + '/';
}

void setSpoken(WordToken& token, const std::vector<SpokenWord>& words) {
    token.phonetic = ipaOfSpoken(words);
    token.said = spokenText(words);
}

// Names written with a capital inside ("iOS", "macOS"): a few are spelled,
// which spokenForm knows; the rest ("iPhone") are words.
bool isSpelledBrand(std::string_view raw) noexcept {
    return raw.size() >= 3 && raw.size() <= 12 && raw[0] >= 'a' && raw[0] <= 'z' &&
           std::any_of(raw.begin() + 1, raw.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool readsByContext(const WordToken& token) noexcept {
    return transcriptionOptions().unknownWords == UnknownWords::Model &&
           mayReadByContext(token.raw) && !looksLikeAddress(token.raw);
}

bool hasNonAscii(std::string_view raw) noexcept {
    return std::any_of(raw.begin(), raw.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

void readAccentedLoanword(std::string_view raw, WordToken& token);

// Fills a token in place, so annotateText writes each token's memory once
// instead of building it elsewhere and moving it in.
void fillToken(std::string_view raw, WordToken& token) {
    token.raw.assign(raw);
    appendLowerKept(raw, KeptChars::KeyAlphabet, token.clean);
    // The letter rules keep the original behaviour: everything with a letter
    // is transcribed as spelt, nothing else is.
    if (transcriptionOptions().unknownWords == UnknownWords::Model) {
        // Addresses are shown as written, not pronounced.
        if (looksLikeAddress(raw))
            return;
        if (maySpeakOtherwise(raw) || isSpelledBrand(raw)) {
            if (const auto spoken = spokenForm(raw)) {
                setSpoken(token, *spoken);
                return;
            }
        }
    }
    if (token.clean.empty())
        return;
    token.phonetic = transcribeToken(raw, token.clean);
    if (hasNonAscii(raw))
        readAccentedLoanword(raw, token);
}

// "résumé" is the noun /ˈrezəmeɪ/, not the verb the same letters spell
// without accents.
void readAccentedLoanword(std::string_view raw, WordToken& token) {
    const TranscriptionOptions options = transcriptionOptions();
    if (options.unknownWords != UnknownWords::Model || !options.useLexicon)
        return;
    if (auto spelling = spellingOf(raw)) {
        if (auto ipa = accentedReading(raw, *spelling))
            token.phonetic = inAccent("/" + std::string(*ipa) + "/", raw);
    }
}

void readInContexts(std::vector<WordToken>& tokens) {
    std::vector<std::string_view> window;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!neighboursMayChange(contextReach(tokens[i]), i > 0 ? tokens[i - 1].raw : ""))
            continue;
        const std::size_t first = i > kContextReach ? i - kContextReach : 0;
        const std::size_t last = std::min(tokens.size(), i + kContextReach + 1);
        window.clear();
        for (std::size_t k = first; k < last; ++k)
            window.push_back(tokens[k].raw);
        readInContext(window, i - first, tokens[i]);
    }
}

} // namespace

// The letter rules read every word alone, as they always did: nothing of
// theirs waits for its neighbours.
bool dependsOnNeighbours(const WordToken& token) noexcept {
    if (transcriptionOptions().unknownWords != UnknownWords::Model)
        return false;
    return (token.phonetic && isHeteronym(withoutEdgeMarks(token.clean))) || readsByContext(token);
}

ContextReach contextReach(const WordToken& token) noexcept {
    if (!dependsOnNeighbours(token))
        return ContextReach::Nowhere;
    if (token.phonetic && isHeteronym(withoutEdgeMarks(token.clean)))
        return ContextReach::Anywhere;
    return spokenContextReach(token.raw);
}

void readInContext(std::span<const std::string_view> window, std::size_t at, WordToken& token) {
    if (readsByContext(token)) {
        if (const auto spoken = spokenFormInContext(window, at)) {
            setSpoken(token, *spoken);
            return;
        }
    }
    if (token.phonetic && isHeteronym(withoutEdgeMarks(token.clean)))
        if (auto ipa = transcribeInContext(window, at))
            token.phonetic = std::move(*ipa);
}

std::optional<WordToken> readOtherwiseInContext(std::span<const std::string_view> window,
                                                std::size_t at, const WordToken& alone) {
    if (readsByContext(alone)) {
        if (const auto spoken = spokenFormInContext(window, at)) {
            WordToken token = alone;
            setSpoken(token, *spoken);
            return token == alone ? std::nullopt : std::optional(std::move(token));
        }
    }
    if (alone.phonetic && isHeteronym(withoutEdgeMarks(alone.clean)))
        if (auto ipa = transcribeInContext(window, at); ipa && ipa != alone.phonetic) {
            WordToken token = alone;
            token.phonetic = std::move(*ipa);
            return token;
        }
    return std::nullopt;
}

WordToken annotateInContext(std::span<const std::string_view> window, std::size_t at) {
    WordToken token = annotatePiece(window[at]);
    readInContext(window, at, token);
    return token;
}

WordToken annotatePiece(std::string_view raw) {
    WordToken token;
    fillToken(raw, token);
    return token;
}

std::vector<WordToken> annotateText(std::string_view text) {
    // Counting first costs a fraction of annotating and spares the large
    // texts repeated reallocation of the token array.
    std::size_t count = 0;
    for (TokenSplitter counter(text); counter.next();)
        ++count;
    std::vector<WordToken> tokens(count);
    TokenSplitter splitter(text);
    for (auto& token : tokens)
        fillToken(*splitter.next(), token);
    readInContexts(tokens);
    return tokens;
}

std::string phoneticLine(const std::vector<WordToken>& words) {
    std::string line;
    for (const WordToken& word : words) {
        if (!word.phonetic)
            continue;
        if (!line.empty())
            line += ' ';
        line += *word.phonetic;
    }
    return line;
}

} // namespace sivra::engine

namespace sivra::engine {

std::string speechText(const std::vector<WordToken>& words) {
    std::string text;
    for (const WordToken& word : words) {
        if (!text.empty())
            text += ' ';
        if (!word.said) {
            text += word.raw;
            continue;
        }
        // Brackets and quotes before, clause punctuation after; an
        // abbreviation's own full stop is no sentence's end.
        const std::string_view raw = word.raw;
        const std::string_view inner = trimPunctuation(raw);
        const std::size_t begin = inner.empty() ? 0 : std::size_t(inner.data() - raw.data());
        text.append(raw.substr(0, begin));
        text += *word.said;
        std::string_view tail = raw.substr(begin + inner.size());
        if (tail == "." && raw.size() <= 8 && !inner.empty() && inner.back() >= 'a' &&
            inner.back() <= 'z' && inner.find_first_of("0123456789") == std::string_view::npos)
            tail = {};
        text.append(tail);
    }
    return text;
}

} // namespace sivra::engine
