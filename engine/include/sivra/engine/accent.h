#pragma once

// British IPA from the American the engine's sources give: by the lexical
// sets (non-rhotic vowels, GOAT əʊ, LOT and CLOTH ɒ, BATH ɑː for the words
// that have it, yod, reduced -ary), with the school symbol set Chinese
// learners are taught.

#include <string>
#include <string_view>

namespace sivra::engine {

enum class Accent {
    American, // the default: the lexicon's own
    British,
};

// "us" / "uk", as the settings and the command line write them; none for
// anything else.
std::string_view accentId(Accent accent) noexcept;
bool accentFromId(std::string_view id, Accent& accent) noexcept;

// The British reading of a word from its American one. `american` is IPA
// with or without its slashes (the result keeps them as given); `spelling`
// the word as written, which tells LOT from PALM ("hot", "father"), BATH
// from TRAP ("dance", "mass") and where a yod stands ("tune", "noon").
// Several words' IPA separated by spaces are converted each with the
// matching word of `spelling`.
std::string britishIpa(std::string_view american, std::string_view spelling);

} // namespace sivra::engine
