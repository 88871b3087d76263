#include "sivra/engine/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace sivra::engine {
namespace {

bool isContinuation(unsigned char b) noexcept {
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `pos`, or 0 when it is malformed.
std::size_t sequenceLength(std::string_view text, std::size_t pos) noexcept {
    auto at = [&](std::size_t i) -> unsigned char {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0;
    };
    unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return isContinuation(at(1)) ? 2 : 0;
    // The second byte's range excludes overlong forms (E0, F0), surrogates
    // (ED) and code points above U+10FFFF (F4).
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (lead > 0xF4 || at(1) < low || at(1) > high)
        return 0;
    if (lead < 0xF0)
        return isContinuation(at(2)) ? 3 : 0;
    return isContinuation(at(2)) && isContinuation(at(3)) ? 4 : 0;
}

// For each ASCII byte, what it becomes in the kept form: its lower-case
// letter, itself, or 0 when dropped. One table per alphabet.
using KeepTable = std::array<char, 128>;

constexpr KeepTable makeKeepTable(KeptChars kept) {
    KeepTable table{};
    for (int c = 'a'; c <= 'z'; ++c) {
        table[std::size_t(c)] = char(c);
        table[std::size_t(c - 'a' + 'A')] = char(c);
    }
    table['\''] = '\'';
    if (kept == KeptChars::KeyAlphabet) {
        table['.'] = '.';
        table['-'] = '-';
    }
    return table;
}

constexpr KeepTable kKeyAlphabet = makeKeepTable(KeptChars::KeyAlphabet);
constexpr KeepTable kLettersApostrophe = makeKeepTable(KeptChars::LettersApostrophe);

// Appends the kept form of the ASCII characters of `text`, skipping every
// other byte. Returns false if it met a non-ASCII byte.
bool appendAsciiKept(std::string_view text, KeptChars kept, std::string& out) {
    const KeepTable& table = kept == KeptChars::KeyAlphabet ? kKeyAlphabet : kLettersApostrophe;
    std::size_t used = out.size();
    out.resize(used + text.size());
    char* write = out.data() + used;
    bool ascii = true;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            ascii = false;
            continue;
        }
        char mapped = table[c];
        *write = mapped;
        write += mapped != 0;
    }
    out.resize(std::size_t(write - out.data()));
    return ascii;
}

} // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& pos) noexcept {
    std::size_t length = sequenceLength(text, pos);
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    char32_t c;
    switch (length) {
    case 1:
        c = byte(0);
        break;
    case 2:
        c = (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        break;
    case 3:
        c = (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        break;
    case 4:
        c = (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
            (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
        break;
    default:
        ++pos;
        return kReplacementCharacter;
    }
    pos += length;
    return c;
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = sequenceLength(text, pos);
        if (length == 0)
            return pos;
        pos += length;
    }
    return std::nullopt;
}

bool isWordSeparator(char32_t c) noexcept {
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0xA0)
        return false;
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

namespace {

template <typename Predicate> std::string_view trimWhere(std::string_view text, Predicate drop) {
    std::size_t pos = 0;
    std::size_t start = text.size();
    std::size_t end = 0;
    while (pos < text.size()) {
        std::size_t here = pos;
        if (!drop(decodeUtf8(text, pos))) {
            start = std::min(start, here);
            end = pos;
        }
    }
    return start < end ? text.substr(start, end - start) : std::string_view{};
}

} // namespace

std::string_view trimSeparators(std::string_view text) noexcept {
    return trimWhere(text, isWordSeparator);
}

bool isUnicodeWhiteSpace(char32_t c) noexcept {
    return c == 0x85 || (c != 0xFEFF && isWordSeparator(c));
}

std::string_view truncateAtWhiteSpace(std::string_view text, std::size_t maxBytes) noexcept {
    if (text.size() <= maxBytes)
        return text;
    // Back over continuation bytes to the start of the character that did
    // not fit.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // A cut just before white space already ends a word.
    std::size_t next = cut;
    if (isUnicodeWhiteSpace(decodeUtf8(text, next)))
        return text.substr(0, cut);
    std::size_t lastSpace = std::string_view::npos;
    for (std::size_t pos = 0; pos < cut;) {
        const std::size_t start = pos;
        if (isUnicodeWhiteSpace(decodeUtf8(text, pos)) && pos <= cut)
            lastSpace = start;
    }
    return text.substr(0, lastSpace == std::string_view::npos ? cut : lastSpace);
}

bool isCjk(char32_t c) noexcept {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

void appendLowerKept(std::string_view text, KeptChars kept, std::string& out) {
    std::size_t used = out.size();
    // ICU takes 32-bit lengths; a word of 2 GiB is not a word, so such a text
    // only keeps its ASCII characters.
    if (appendAsciiKept(text, kept, out) || text.size() > INT32_MAX)
        return;
    // Only full case mapping knows that U+212A KELVIN SIGN lowers to "k" and
    // U+0130 to "i" plus a combining dot; the dot is then dropped below.
    // Every byte of a multi-byte sequence is >= 0x80, so filtering the
    // lowered bytes keeps exactly the ASCII characters.
    thread_local std::string lowered;
    lowered.clear();
    icu::StringByteSink<std::string> sink(&lowered);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), int32_t(text.size())), sink,
                              nullptr, status);
    if (U_SUCCESS(status)) {
        out.resize(used);
        appendAsciiKept(lowered, kept, out);
    }
}

namespace {

bool isTypographicApostrophe(char32_t c) noexcept {
    return c == 0x2019 || c == 0x2018 || c == 0x02BC;
}

// Decomposing after lower-casing separates accents from their letters, so
// they can be dropped as marks.
std::optional<std::string> decomposedSpelling(std::string_view word) {
    std::string lowered;
    icu::StringByteSink<std::string> sink(&lowered);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(word.data(), int32_t(word.size())), sink,
                              nullptr, status);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(lowered), status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string out;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        UChar32 c = decomposed.char32At(i);
        if (c < 0x80) {
            char mapped = kKeyAlphabet[std::size_t(c)];
            if (mapped != 0)
                out += mapped;
        } else if (isTypographicApostrophe(char32_t(c))) {
            out += '\'';
        } else if (u_isalpha(c)) {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> spellingOf(std::string_view word) {
    std::string out;
    if (appendAsciiKept(word, KeptChars::KeyAlphabet, out))
        return out;
    if (word.size() > INT32_MAX)
        return std::nullopt;
    return decomposedSpelling(word);
}

} // namespace sivra::engine
