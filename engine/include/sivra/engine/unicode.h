#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sivra::engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and advances past it. A malformed or
// truncated sequence yields U+FFFD and advances by one byte, so every input
// can be walked without ever reading past its end.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) noexcept;

// Byte offset of the first malformed sequence (overlong forms, surrogates and
// values above U+10FFFF included), or none for valid UTF-8.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text) noexcept;

// The separator set of word segmentation. Deliberately not Unicode's
// White_Space: U+0085 and U+200B are not separators, U+FEFF is.
bool isWordSeparator(char32_t c) noexcept;

// Unicode's White_Space property (U+0085 included, U+FEFF and U+200B not).
bool isUnicodeWhiteSpace(char32_t c) noexcept;

// At most `maxBytes` of `text`: cut at a character boundary, then back to
// the last White_Space character before the cut when there is one, so no
// word is split. `text` itself when it fits.
std::string_view truncateAtWhiteSpace(std::string_view text, std::size_t maxBytes) noexcept;

// `text` without the separators at its start and end.
std::string_view trimSeparators(std::string_view text) noexcept;

// Ideographs of the basic block, kana and Hangul syllables.
bool isCjk(char32_t c) noexcept;

enum class KeptChars {
    KeyAlphabet,       // a-z, apostrophe, full stop, hyphen
    LettersApostrophe, // a-z, apostrophe
};

// Lower-cases `text` by the full Unicode default case mapping and appends the
// characters of `kept` to `out`; everything else is dropped, not converted.
void appendLowerKept(std::string_view text, KeptChars kept, std::string& out);

// The spelling a transcriber reads: lower-cased, accents removed (é → e),
// typographic apostrophes (U+2019, U+2018, U+02BC) made ASCII, and only the
// key alphabet kept. None when the word holds a letter outside a-z even
// after that (ß, Greek, Cyrillic): no English spelling to read.
std::optional<std::string> spellingOf(std::string_view word);

} // namespace sivra::engine
