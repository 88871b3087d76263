#pragma once

#include "training_word.h"

#include <cstdint>
#include <vector>

namespace sivra::g2pgen {

// Splits each word into graphones (one or two letters with zero to two
// phones, never two with two) by expectation maximisation over all possible
// segmentations, then takes each word's most likely segmentation. Words
// with no possible segmentation are left out: the result holds, for each
// aligned word, its dense graphone indices, and `aligned` says which words.
struct Alignment {
    std::vector<std::vector<std::uint32_t>> sequences;
    std::vector<bool> aligned;
};

Alignment alignWords(const std::vector<TrainingWord>& words, int iterations);

} // namespace sivra::g2pgen
