#pragma once

#include <QString>

namespace sivra::services {

// Error texts chosen by a server are shown in a message line and printed on
// a terminal: this much of one is plenty.
inline constexpr qsizetype kMaxServerTextChars = 500;

// `text` cut to `maxChars` characters (never inside a surrogate pair), with
// "…" marking the cut.
QString cutServerText(const QString& text, qsizetype maxChars = kMaxServerTextChars);

// The bidirectional overrides and isolates (U+202A–U+202E, U+2066–U+2069),
// which make a terminal show text in another order than it is.
constexpr bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Text from outside made safe to print on a terminal: control characters
// (C0 but tab and line feed, DEL, C1) and the bidirectional overrides and
// isolates, which could rewrite the screen or reorder what is shown, are
// written as visible escapes ("\x1b", "\u202e"); everything else is kept.
QString terminalSafe(const QString& text);

// What a command prints of outside text on one line: made terminal-safe
// and cut to about `maxChars` characters.
inline constexpr qsizetype kMaxTerminalLineChars = 200;
QString terminalLine(const QString& text, qsizetype maxChars = kMaxTerminalLineChars);

// An address as the user gave it, for a message: without the user name and
// password it may carry ("http://me:secret@host/" http://host/), and safe
// on a terminal.
QString shownAddress(const QString& given);

} // namespace sivra::services
