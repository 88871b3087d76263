#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sivra::g2pgen {

// One lexicon word as the trainer sees it: letter codes and phone codes of
// the model format.
struct TrainingWord {
    std::string spelling;
    std::vector<std::uint8_t> letters;
    std::vector<std::uint8_t> phones;
};

// A graphone as a dense index over (two letters, two phones), so the
// alignment's tables are flat arrays instead of hash maps.
struct Graphone {
    std::uint8_t letter1, letter2, phone1, phone2;
};

std::uint32_t denseIndex(const Graphone& g);
Graphone graphoneAt(std::uint32_t index);
std::uint32_t denseGraphoneCount();

} // namespace sivra::g2pgen
