/*
 * Checks the engine's UTF-8 and character-class helpers against tables of literal inputs.
 * Validation reports the byte offset of the first fault, decoding moves a cursor through the text,
 * and the class predicates are probed at the edges of their ranges. Truncation and lower-casing
 * then show what happens to whole strings. The tests share no state, so a case can be added to a
 * table without touching the others; offsets and limits count bytes, not characters.
 */
#include "sivra/engine/unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sivra::engine;

namespace {

TEST(Utf8, FirstInvalidOffset) {
    struct Case {
        // A std::string rather than a C string, because one case holds a NUL byte that would
        // otherwise end the text early.
        std::string text;
        std::optional<std::size_t> offset;
    };
    // The offset names the start of the broken sequence, not the byte where the break shows:
    // "ok\xE4\xB8" gives 2, though the text only runs out at 4.
    const Case cases[] = {
        {"", std::nullopt},
        {"plain", std::nullopt},
        {"h\u00e9 \u4e16 \U0001F600", std::nullopt},
        {"ab\x80", 2},           // stray continuation byte
        {"a\xC0\xAF", 1},        // overlong "/"
        {"a\xE0\x80\xAF", 1},    // overlong three-byte form
        {"\xED\xA0\x80", 0},     // UTF-16 surrogate
        {"\xF4\x90\x80\x80", 0}, // above U+10FFFF
        {"ok\xE4\xB8", 2},       // truncated at the end
        {"\xE4\xB8x", 0},        // truncated before ASCII
        {"\xF5\x80\x80\x80", 0}, // lead byte that never occurs
        {std::string("a\0b", 3), std::nullopt},
    };
    // PrintToString escapes the bytes, so a failing malformed case can still be read.
    for (const auto& c : cases)
        EXPECT_EQ(firstInvalidUtf8(c.text), c.offset) << testing::PrintToString(c.text);
}

TEST(Utf8, DecodeAdvancesOneByteOverMalformedInput) {
    // Two literals, because a hex escape takes as many hex digits as follow it: "\xB8a" would be
    // read as one escape.
    std::string text = "\xE4\xB8"
                       "a\u00e9";
    // The cursor goes 0, 1, 2, 3, 5: one step for each broken byte, one for "a", two for "é".
    std::size_t pos = 0;
    EXPECT_EQ(decodeUtf8(text, pos), kReplacementCharacter);
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(decodeUtf8(text, pos), kReplacementCharacter);
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(decodeUtf8(text, pos), U'a');
    EXPECT_EQ(decodeUtf8(text, pos), U'\u00e9');
    EXPECT_EQ(pos, text.size());
}

TEST(CharacterClasses, SeparatorsAreExactlyTheListedSet) {
    for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A,
                       0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF})
        EXPECT_TRUE(isWordSeparator(c)) << std::hex << unsigned(c);
    // Several of these are direct neighbours of accepted values, such as 0x08 and 0x0E around 0x09
    // to 0x0D, or 0x2027 and 0x202A around 0x2028 and 0x2029.
    for (char32_t c : {0x00, 0x08, 0x0E, 0x1F, 0x21, 0x85, 0x9F, 0x180E, 0x200B, 0x200C, 0x2027,
                       0x202A, 0x205E, 0x2060, 0x3001, 0xFEFE})
        EXPECT_FALSE(isWordSeparator(c)) << std::hex << unsigned(c);
}

TEST(CharacterClasses, CjkBoundaries) {
    for (char32_t c : {0x4E00, 0x9FFF, 0x3040, 0x3099, 0x30FC, 0x30FF, 0xAC00, 0xD7AF})
        EXPECT_TRUE(isCjk(c)) << std::hex << unsigned(c);
    // Extension A, Extension B, full-width comma, ideographic full stop,
    // Hangul Jamo, half-width katakana, and the neighbours of each range.
    for (char32_t c : {0x3400, 0x4DBF, 0x20000, 0xFF0C, 0x3002, 0x3131, 0xFF76, 0x4DFF, 0xA000,
                       0x303F, 0x3100, 0xABFF, 0xD7B0})
        EXPECT_FALSE(isCjk(c)) << std::hex << unsigned(c);
}

TEST(CharacterClasses, UnicodeWhiteSpaceDiffersFromSeparators) {
    // U+0085 is White_Space but no separator; U+FEFF the other way round.
    for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u3000', U'\u2029'})
        EXPECT_TRUE(isUnicodeWhiteSpace(c)) << std::hex << unsigned(c);
    for (char32_t c : {U'\uFEFF', U'\u200B', U'a'})
        EXPECT_FALSE(isUnicodeWhiteSpace(c)) << std::hex << unsigned(c);
    // The leading U+FEFF goes because it is a separator; the trailing U+0085 stays because it is
    // only white space.
    EXPECT_EQ(trimSeparators("\ufeffa\u0085"), "a\u0085");
}

TEST(TruncateAtWhiteSpace, NeverSplitsACharacterOrAWord) {
    struct Case {
        std::string_view text;
        std::size_t max;
        std::string_view kept;
    };
    // With "ab你好" and 4, the limit falls inside 你 (bytes 2 to 4), so the cut moves back to 2.
    const Case cases[] = {
        {"short", 10, "short"},
        {"hello world again", 12, "hello world"},
        {"hello world", 11, "hello world"},
        {"helloworld", 5, "hello"}, // no white space: cut at the limit
        {"ab你好", 4, "ab"},        // not inside 你
        {"你好", 4, "你"},
        {"one　two three", 8, "one"},      // U+3000 counts as white space
        {"one　two three", 9, "one　two"}, // the cut falls before a space
        {"", 0, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sivra::engine::truncateAtWhiteSpace(c.text, c.max), c.kept) << c.text;
}

TEST(LowerKept, KeepsOnlyTheChosenAlphabet) {
    struct Case {
        const char* text;
        KeptChars kept;
        const char* expected;
    };
    const Case cases[] = {
        {"Don't-Stop.", KeptChars::KeyAlphabet, "don't-stop."},
        {"Don't-Stop.", KeptChars::LettersApostrophe, "don'tstop"},
        {"A1,b2;C3!", KeptChars::KeyAlphabet, "abc"},
        {"\u212a\u0130", KeptChars::KeyAlphabet, "ki"},
        {"\u00c9t\u00e9", KeptChars::KeyAlphabet, "t"},
        {"don\u2019t", KeptChars::KeyAlphabet, "dont"},
        {"\u4e16\u754c", KeptChars::KeyAlphabet, ""},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, since the function appends to what is already there.
        std::string out;
        appendLowerKept(c.text, c.kept, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

} // namespace
