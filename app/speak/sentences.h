#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sivra::speak {

// The text in the pieces it is synthesised in, in order: sentences, and a
// long sentence again at its commas, so the first sound waits only for the
// first piece. Pieces hold no line breaks and are never blank.
std::vector<std::string> speechPieces(std::string_view text);

} // namespace sivra::speak
