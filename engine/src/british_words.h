#pragma once

// The word lists of the British readings: words whose vowel no rule on
// the American reading can tell.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sivra::engine::british {

// A word as the lists spell it: lower-case letters only.
struct Letters {
    std::string text;
};
Letters lettersOf(std::string_view spelling);

// Words British English says otherwise than the rules make of the
// American: schedule, tomato, vase, route, either, garage, clerk…
std::optional<std::string_view> ownReading(std::string_view word);
// BATH words: ɑː where American has æ (ask, dance, after, plant…), with
// their inflections and the words made of them; `isWord` tells the first
// part of a compound ("sun" of "sunglasses").
bool isBathWord(std::string_view word, const std::function<bool(std::string_view)>& isWord);
// American ɜːr before a vowel that British says ʌr: hurry, worry, courage.
bool isStrutBeforeR(std::string_view word);
// American ɔːr before a vowel that British says ɒr with a single r:
// orange, forest, moral, majority.
bool isLotBeforeR(std::string_view word);

} // namespace sivra::engine::british
