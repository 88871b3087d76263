#pragma once

#include "huge_pages.h"
#include "sivra/engine/annotate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sivra::ipa {

// The distinct pieces of a text, each with the index of its first sighting.
// Open addressing, at most half full, probed linearly. A slot carries the
// piece's first seven bytes and its length, so the short words that make up
// most of running text are matched in the slot alone, without reaching into
// the text; longer ones are compared in full once hash and head agree.
class PieceSet {
public:
    // Room for about `expected` pieces before the slots are doubled.
    explicit PieceSet(std::size_t expected = 0);

    // A piece with its hash and head.
    struct Key {
        std::string_view piece;
        std::uint64_t head;
        std::uint32_t hash;
    };
    static Key keyOf(std::string_view piece) noexcept;
    // Asks for the key's first slot ahead of its lookup.
    void prefetch(const Key& key) const noexcept;
    std::uint32_t indexOf(const Key& key);
    std::uint32_t indexOf(std::string_view piece) { return indexOf(keyOf(piece)); }
    const HugeVector<std::string_view>& pieces() const { return m_pieces; }

private:
    struct Slot {
        std::uint64_t head;
        std::uint32_t index; // +1; 0 marks a free slot
        std::uint32_t hash;
    };
    std::size_t slotOf(const Key& key) const;
    void grow();

    HugeVector<std::string_view> m_pieces;
    HugeVector<Slot> m_slots;
};

// The pieces of a text, each distinct one annotated and rendered once.
// Running text repeats its words, and a word the lexicon lacks takes the
// model most of a millisecond: the distinct pieces are spread over the
// cores, and the output is what annotating the whole text would give: a
// piece's annotation depends on the piece alone, except for the few words
// whose reading the words around them choose, which are rendered again
// where they occur. A long text is cut
// at line breaks and each part's pieces are found on a core of its own.
class RenderedPieces {
public:
    // Appends the rendering of `token` to `out`.
    using Render = std::function<void(const engine::WordToken& token, std::string& out)>;

    // `text` must outlive the table.
    RenderedPieces(std::string_view text, const Render& render);

    // The renderings of the text's pieces, in text order.
    template <typename Visit> void forEachInOrder(Visit visit) const {
        std::size_t n = 0;
        for (const Part& part : m_parts) {
            auto inContext = part.inContext.begin();
            for (std::uint32_t local : part.order) {
                if (inContext != part.inContext.end() && inContext->piece == n) {
                    visit(std::string_view(m_contextRenderings[inContext->rendering]));
                    ++inContext;
                } else {
                    visit(m_renderings[part.toDistinct[local]]);
                }
                ++n;
            }
        }
    }
    // The rendering of the text's `n`th piece.
    std::string_view renderingAt(std::size_t n) const;

private:
    struct InContext {
        std::size_t piece;       // of the whole text
        std::uint32_t rendering; // in m_contextRenderings
    };
    struct Part {
        std::size_t firstPiece = 0;           // of the whole text
        HugeVector<std::uint32_t> order;      // the part's pieces, as its own indices
        HugeVector<std::uint32_t> toDistinct; // from its own indices to the whole text's
        std::vector<InContext> inContext;     // the pieces read otherwise in place, in order
    };
    void findPieces(std::string_view text);
    void renderDistinct(const HugeVector<std::string_view>& distinct, const Render& render);
    // Pieces whose reading depends on their neighbours ("live", "read") are
    // read again at each place they occur, once per distinct neighbourhood:
    // a text of nothing but "read read read …" costs what prose costs.
    void renderInContext(const HugeVector<std::string_view>& distinct, const Render& render);
    std::uint32_t distinctAt(std::size_t n) const;

    struct PartInContext {
        std::vector<InContext> inContext; // renderings in `renderings`
        std::vector<std::string> renderings;
    };
    PartInContext readPartInContext(const Part& part, const HugeVector<std::string_view>& distinct,
                                    const Render& render) const;

    std::vector<Part> m_parts;
    std::vector<PieceSet> m_partPieces; // while the pieces are found
    std::vector<HugeVector<char>> m_arenas;
    HugeVector<std::string_view> m_renderings;
    // While rendering: per distinct piece, 1 + its token in m_aloneTokens
    // where its neighbours may change its reading, else 0.
    std::vector<std::uint32_t> m_contextual;
    std::vector<engine::WordToken> m_aloneTokens;
    std::vector<engine::ContextReach> m_aloneReach; // each alone token's
    std::vector<std::string> m_contextRenderings;   // each distinct one once
};

} // namespace sivra::ipa
