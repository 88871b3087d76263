#pragma once

#include "sivra/engine/spoken_forms.h"

#include <cstddef>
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

// What a reader says for window[at] among its neighbours (pieces as
// written, a few on either side); none when the piece is read as it is
// alone.
std::optional<std::vector<SpokenWord>> spokenFormInContext(std::span<const std::string_view> window,
                                                           std::size_t at);

// The words of a spoken form as the speech helper is given them: words as
// they are, a letter said by its name as a capital ("nine A M").
std::string spokenText(const std::vector<SpokenWord>& words);

} // namespace sivra::engine
