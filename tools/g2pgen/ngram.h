#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sivra::g2pgen {

struct NGramEntry {
    double logProb;
    double logBackoff; // 0 when the n-gram is no context
};

// Keys as in the model format: token ids oldest first from the low bits.
struct NGramModel {
    std::uint32_t order = 0;
    std::uint32_t bits = 0;
    std::unordered_map<std::uint64_t, NGramEntry> entries;
};

struct NGramOptions {
    std::uint32_t order = 5;
    std::uint32_t bits = 10;
    std::uint32_t tokenCount = 0; // ids 0..tokenCount-1; 0 unused, 1 begin, 2 end
    double pruneThreshold = 1.0;  // 0 keeps every n-gram
};

// An interpolated modified Kneser-Ney n-gram over the sentences (token ids,
// without the begin and end markers), converted to backoff form, then pruned
// by weighted difference: an n-gram whose count times the change in its
// log-probability under the backoff estimate stays below the threshold goes,
// unless it is the context of a longer one that stays.
NGramModel trainKneserNey(const std::vector<std::vector<std::uint32_t>>& sentences,
                          const NGramOptions& options);

} // namespace sivra::g2pgen
