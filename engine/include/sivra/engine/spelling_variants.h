#pragma once

// British spellings and the American ones the engine's sources use.

#include <string>
#include <string_view>
#include <vector>

namespace sivra::engine {

// The American spellings a lower-case British spelling may stand for,
// likeliest first: "colour" → "color", "centre" → "center", "realise" →
// "realize", "travelled" → "traveled", "defence" → "defense", "programme"
// → "program". Candidates only: the caller keeps those its source knows.
// Empty when no British pattern applies.
std::vector<std::string> americanSpellings(std::string_view word);

} // namespace sivra::engine
