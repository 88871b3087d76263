#pragma once

#include "sivra/engine/annotate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sivra::ipa {

// The pieces of a text, each distinct one annotated and rendered once.
// Running text repeats its words, and a word the lexicon lacks takes the
// model most of a millisecond: the distinct pieces are spread over the
// cores, and the output is what annotating every piece in turn would give,
// since a piece's annotation depends on the piece alone.
class PieceTable {
public:
    using Render = std::function<void(const engine::WordToken& token, std::string& out)>;

    // `text` must outlive the table.
    PieceTable(std::string_view text, const Render& render);

    // The renderings of the text's pieces, in text order.
    template <typename Visit> void forEachInOrder(Visit visit) const {
        for (std::uint32_t index : m_order)
            visit(m_renderings[index]);
    }
    // The rendering of the text's `n`th piece.
    const std::string& renderingAt(std::size_t n) const { return m_renderings[m_order[n]]; }

private:
    // Open addressing over the distinct pieces, which are short: each slot
    // holds a piece's index (+1, 0 = free) and its hash, so most probes
    // never look at the piece itself; at most half full, probed linearly.
    struct Slot {
        std::uint32_t index;
        std::uint32_t hash;
    };
    static std::uint32_t hashOf(std::string_view piece) noexcept;
    std::size_t slotOf(std::string_view piece, std::uint32_t hash) const noexcept;
    std::uint32_t indexOf(std::string_view piece);

    std::vector<std::string_view> m_distinct;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_order;
    std::vector<std::string> m_renderings;
};

} // namespace sivra::ipa
