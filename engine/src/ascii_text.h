#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// ASCII tests and case for the readers of tokens: what they compare is
// ASCII (digits, Latin letters of units, names and tags); other letters
// are left as they are.
namespace sivra::engine::ascii {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

inline bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

inline bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

inline std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (isCapital(c))
            c = char(c | 0x20);
    return out;
}

} // namespace sivra::engine::ascii
