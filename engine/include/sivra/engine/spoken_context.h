#pragma once

#include "sivra/engine/spoken_forms.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine {

// Tokens whose words depend on the pieces around them: "Dr." (doctor
// before a name, drive after one), "XIV" (the fourteenth after a king,
// fourteen after "Part"), "kWh" after a number, "999" after "call", "12/25"
// after "on", "3.11" after "Python", "¥" near "Tokyo". Cheap: most words are
// told no by their first bytes.
bool mayReadByContext(std::string_view raw) noexcept;

// How far the neighbours of a piece that reads by context can change it:
// most numbers read the same wherever they stand, and a reader of many
// places need not gather their neighbourhoods.
enum class ContextReach : std::uint8_t {
    Nowhere,      // as alone in every place ("1", "Vim9:", "2024")
    PreviousWord, // only after a word naming a code ("room 1204"): see neighboursMayChange
    Anywhere,
};

// For a piece that reads by context (mayReadByContext).
ContextReach spokenContextReach(std::string_view raw) noexcept;
// Whether a piece of this reach may read otherwise where `previous` (empty
// at the text's start) stands before it: a number of two to six digits
// only after a word naming a code, said digit by digit.
bool neighboursMayChange(ContextReach reach, std::string_view previous) noexcept;

// What a reader says for window[at] among its neighbours (pieces as
// written, a few on either side); none when the piece is read as it is
// alone.
std::optional<std::vector<SpokenWord>> spokenFormInContext(std::span<const std::string_view> window,
                                                           std::size_t at);

// The words of a spoken form as the speech helper is given them: words as
// they are, a letter said by its name as a capital ("nine A M").
std::string spokenText(const std::vector<SpokenWord>& words);

} // namespace sivra::engine
