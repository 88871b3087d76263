#include "rendered_pieces.h"

#include "huge_pages.h"
#include "parallel.h"
#include "sivra/engine/heteronyms.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>

namespace sivra::ipa {
namespace {

// English prose and documentation bring a new distinct piece every 60 to 80
// bytes; sizing the set for that spares most of its doublings.
constexpr std::size_t kBytesPerDistinctPiece = 64;

std::uint64_t loadUpTo8(const char* bytes, std::size_t count) noexcept {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, std::min<std::size_t>(count, 8));
    return value;
}

// The first seven bytes with the length (capped) in the eighth: two pieces
// of up to seven bytes are equal exactly when their heads are.
std::uint64_t headOf(std::string_view piece) noexcept {
    const std::uint64_t firstSeven =
        loadUpTo8(piece.data(), std::min<std::size_t>(piece.size(), 7));
    return firstSeven | (std::uint64_t(std::min<std::size_t>(piece.size(), 255)) << 56);
}

// Eight bytes at a time, each step a multiply and a fold.
std::uint32_t hashOf(std::string_view piece) noexcept {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = piece.size() * kMultiplier;
    for (std::size_t pos = 0; pos < piece.size(); pos += 8) {
        hash = (hash ^ loadUpTo8(piece.data() + pos, piece.size() - pos)) * kMultiplier;
        hash ^= hash >> 29;
    }
    return std::uint32_t(hash ^ (hash >> 32));
}

// Looks up in `set` each piece `next` yields, until it yields none, and
// hands `found` their indices in the same order. Each lookup comes eight
// pieces after its slot was prefetched, so the waits for memory overlap:
// on one core the table's slots are the road's slowest step.
template <typename Next, typename Found> void indexInTurn(PieceSet& set, Next next, Found found) {
    constexpr std::size_t kLookahead = 8;
    std::array<PieceSet::Key, kLookahead> ahead;
    std::size_t pending = 0;
    while (std::optional<std::string_view> piece = next()) {
        PieceSet::Key& key = ahead[pending++ % kLookahead];
        if (pending > kLookahead)
            found(set.indexOf(key));
        key = PieceSet::keyOf(*piece);
        set.prefetch(key);
    }
    for (std::size_t i = pending > kLookahead ? pending - kLookahead : 0; i < pending; ++i)
        found(set.indexOf(ahead[i % kLookahead]));
}

} // namespace

PieceSet::PieceSet(std::size_t expected) {
    std::size_t slots = 1024;
    while (slots < 2 * expected)
        slots *= 2;
    m_pieces.reserve(expected);
    m_slots.assign(slots, Slot{0, 0, 0});
}

PieceSet::Key PieceSet::keyOf(std::string_view piece) noexcept {
    return {piece, headOf(piece), hashOf(piece)};
}

void PieceSet::prefetch(const Key& key) const noexcept {
    __builtin_prefetch(&m_slots[key.hash & (m_slots.size() - 1)]);
}

// The slot of the key's piece, or of the free slot where it would go.
std::size_t PieceSet::slotOf(const Key& key) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
        const Slot& stored = m_slots[slot];
        if (stored.index == 0)
            return slot;
        if (stored.head == key.head && stored.hash == key.hash &&
            (key.piece.size() <= 7 || m_pieces[stored.index - 1] == key.piece))
            return slot;
    }
}

void PieceSet::grow() {
    HugeVector<Slot> old(m_slots.size() * 2, Slot{0, 0, 0});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& stored : old) {
        if (stored.index == 0)
            continue;
        std::size_t slot = stored.hash & mask;
        while (m_slots[slot].index != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = stored;
    }
}

std::uint32_t PieceSet::indexOf(const Key& key) {
    std::size_t slot = slotOf(key);
    if (m_slots[slot].index != 0)
        return m_slots[slot].index - 1;
    if (2 * (m_pieces.size() + 1) > m_slots.size()) {
        grow();
        slot = slotOf(key);
    }
    m_pieces.push_back(key.piece);
    m_slots[slot] = {key.head, std::uint32_t(m_pieces.size()), key.hash};
    return std::uint32_t(m_pieces.size() - 1);
}

RenderedPieces::RenderedPieces(std::string_view text, const Render& render) {
    findPieces(text);
    // The first part's set, sized for the whole text, becomes the whole
    // text's; the other parts' distinct pieces are looked up in it once each.
    PieceSet distinct = std::move(m_partPieces.front());
    m_parts.front().toDistinct.resize(distinct.pieces().size());
    std::iota(m_parts.front().toDistinct.begin(), m_parts.front().toDistinct.end(), 0u);
    for (std::size_t k = 1; k < m_parts.size(); ++k) {
        const HugeVector<std::string_view>& pieces = m_partPieces[k].pieces();
        HugeVector<std::uint32_t>& toDistinct = m_parts[k].toDistinct;
        toDistinct.reserve(pieces.size());
        std::size_t next = 0;
        indexInTurn(
            distinct,
            [&]() -> std::optional<std::string_view> {
                return next < pieces.size() ? std::optional(pieces[next++]) : std::nullopt;
            },
            [&](std::uint32_t index) { toDistinct.push_back(index); });
    }
    m_partPieces.clear();
    renderDistinct(distinct.pieces(), render);
    renderInContext(distinct.pieces(), render);
}

std::uint32_t RenderedPieces::distinctAt(std::size_t n) const {
    auto part = std::find_if(m_parts.rbegin(), m_parts.rend(),
                             [n](const Part& p) { return p.firstPiece <= n; });
    return part->toDistinct[part->order[n - part->firstPiece]];
}

namespace {

// A contextual piece's neighbourhood, as distinct pieces: the reading in
// context depends on nothing else.
struct Neighbourhood {
    std::array<std::uint32_t, 2 * engine::kContextReach + 1> pieces{};
    std::uint8_t size = 0;
    std::uint8_t at = 0;
    bool operator==(const Neighbourhood&) const = default;
};

struct NeighbourhoodHash {
    std::size_t operator()(const Neighbourhood& n) const noexcept {
        std::uint64_t hash = 1469598103934665603ULL ^ (std::uint64_t(n.at) << 8 | n.size);
        for (std::size_t i = 0; i < n.size; ++i)
            hash = (hash ^ n.pieces[i]) * 1099511628211ULL;
        return std::size_t(hash);
    }
};

constexpr std::uint32_t kAsDistinct = ~std::uint32_t(0);

// The neighbourhoods read last, one per slot of their hash: a text that
// repeats itself ("read read read …") is read once per repeated
// neighbourhood, while prose, whose neighbourhoods seldom recur, pays a
// hash and a compare instead of a growing table; the memory is fixed.
class RecentNeighbourhoods {
public:
    RecentNeighbourhoods() : m_slots(kSlots) {}
    // The remembered rendering index of `around`, or none.
    std::optional<std::uint32_t> find(const Neighbourhood& around, std::size_t hash) const {
        const Slot& slot = m_slots[hash % kSlots];
        if (slot.used && slot.around == around)
            return slot.rendering;
        return std::nullopt;
    }
    void remember(const Neighbourhood& around, std::size_t hash, std::uint32_t rendering) {
        m_slots[hash % kSlots] = {around, rendering, true};
    }

private:
    static constexpr std::size_t kSlots = 4093;
    struct Slot {
        Neighbourhood around;
        std::uint32_t rendering = kAsDistinct;
        bool used = false;
    };
    std::vector<Slot> m_slots;
};

} // namespace

void RenderedPieces::renderInContext(const HugeVector<std::string_view>& distinct,
                                     const Render& render) {
    if (m_aloneTokens.empty())
        return;
    // Each part reads its own pieces on a core of its own; a neighbourhood
    // met in two parts is read in both, which costs less than waiting.
    std::vector<PartInContext> parts(m_parts.size());
    forEachInParallel(m_parts.size(), 1, [&](std::size_t, std::size_t k) {
        parts[k] = readPartInContext(m_parts[k], distinct, render);
    });
    std::unordered_map<std::string, std::uint32_t> renderingIndex;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        PartInContext& part = parts[k];
        std::vector<std::uint32_t> global(part.renderings.size());
        for (std::size_t i = 0; i < part.renderings.size(); ++i) {
            const auto [index, added] = renderingIndex.emplace(
                part.renderings[i], std::uint32_t(m_contextRenderings.size()));
            if (added)
                m_contextRenderings.push_back(std::move(part.renderings[i]));
            global[i] = index->second;
        }
        // Each part keeps its own list, so none is copied.
        for (InContext& met : part.inContext)
            met.rendering = global[met.rendering];
        m_parts[k].inContext = std::move(part.inContext);
    }
    m_contextual = {};
    m_aloneTokens = {};
    m_aloneReach = {};
}

// The pieces of `part` that read otherwise in their place, each read once
// per distinct neighbourhood; renderings index the part's own list.
RenderedPieces::PartInContext
RenderedPieces::readPartInContext(const Part& part, const HugeVector<std::string_view>& distinct,
                                  const Render& render) const {
    PartInContext out;
    const std::size_t count = m_parts.back().firstPiece + m_parts.back().order.size();
    const std::size_t end = part.firstPiece + part.order.size();
    // Neighbours inside the part are read directly; only those across its
    // edges need the search for their part.
    auto idAt = [&](std::size_t k) {
        return k >= part.firstPiece && k < end ? part.toDistinct[part.order[k - part.firstPiece]]
                                               : distinctAt(k);
    };
    RecentNeighbourhoods read;
    std::unordered_map<std::string, std::uint32_t> renderingIndex;
    std::vector<std::string_view> window;
    std::string rendering;
    for (std::size_t here = part.firstPiece; here < end; ++here) {
        const std::uint32_t alone = m_contextual[idAt(here)];
        if (alone == 0)
            continue;
        // A number only a code word before it changes ("room 1204") is
        // mostly read as it is alone, with no neighbourhood to gather.
        if (!engine::neighboursMayChange(m_aloneReach[alone - 1],
                                         here > 0 ? distinct[idAt(here - 1)] : ""))
            continue;
        const std::size_t first = here > engine::kContextReach ? here - engine::kContextReach : 0;
        const std::size_t last = std::min(count, here + engine::kContextReach + 1);
        Neighbourhood around;
        around.size = std::uint8_t(last - first);
        around.at = std::uint8_t(here - first);
        for (std::size_t k = first; k < last; ++k)
            around.pieces[k - first] = idAt(k);
        const std::size_t hash = NeighbourhoodHash{}(around);
        std::optional<std::uint32_t> known = read.find(around, hash);
        if (!known) {
            window.clear();
            for (std::size_t k = 0; k < around.size; ++k)
                window.push_back(distinct[around.pieces[k]]);
            const std::optional<engine::WordToken> token =
                engine::readOtherwiseInContext(window, around.at, m_aloneTokens[alone - 1]);
            std::uint32_t index = kAsDistinct;
            if (token) {
                rendering.clear();
                render(*token, rendering);
                const auto [found, added] =
                    renderingIndex.emplace(rendering, std::uint32_t(out.renderings.size()));
                if (added)
                    out.renderings.push_back(rendering);
                index = found->second;
            }
            read.remember(around, hash, index);
            known = index;
        }
        if (*known != kAsDistinct)
            out.inContext.push_back({here, *known});
    }
    return out;
}

void RenderedPieces::findPieces(std::string_view text) {
    const std::vector<std::string_view> texts = partsAtLineBreaks(text);
    m_parts.resize(texts.size());
    for (std::string_view part : texts)
        m_partPieces.emplace_back((m_partPieces.empty() ? text : part).size() /
                                  kBytesPerDistinctPiece);
    forEachInParallel(texts.size(), 1, [&](std::size_t, std::size_t k) {
        // Pieces are separated, so there are at most half as many as bytes;
        // the pages of the reserve that are never written cost nothing.
        HugeVector<std::uint32_t>& order = m_parts[k].order;
        order.reserve(texts[k].size() / 2 + 1);
        engine::TokenSplitter splitter(texts[k]);
        indexInTurn(
            m_partPieces[k], [&] { return splitter.next(); },
            [&](std::uint32_t index) { order.push_back(index); });
    });
    for (std::size_t k = 1; k < m_parts.size(); ++k)
        m_parts[k].firstPiece = m_parts[k - 1].firstPiece + m_parts[k - 1].order.size();
}

// Each thread renders into an arena of its own: one growing buffer instead
// of a string per distinct piece.
void RenderedPieces::renderDistinct(const HugeVector<std::string_view>& distinct,
                                    const Render& render) {
    struct Placed {
        std::size_t arena, begin, end;
    };
    HugeVector<Placed> placed(distinct.size());
    // A JSON line takes about three times its piece and some fifty bytes
    // of names and quotes; an arena that proves short still grows.
    std::size_t estimate = 0;
    for (std::string_view piece : distinct)
        estimate += 56 + 3 * piece.size();
    m_arenas.resize(workerCount());
    for (HugeVector<char>& arena : m_arenas)
        arena.reserve(estimate / m_arenas.size());
    std::vector<std::string> scratch(m_arenas.size());
    // Pieces that may read otherwise in their place keep their token, so
    // each neighbourhood starts from it instead of annotating it again.
    struct Contextual {
        std::uint32_t piece;
        engine::WordToken token;
        engine::ContextReach reach;
    };
    std::vector<std::vector<Contextual>> contextual(m_arenas.size());
    forEachInParallel(distinct.size(), 256, [&](std::size_t worker, std::size_t i) {
        scratch[worker].clear();
        engine::WordToken token = engine::annotatePiece(distinct[i]);
        render(token, scratch[worker]);
        if (const engine::ContextReach reach = engine::contextReach(token);
            reach != engine::ContextReach::Nowhere)
            contextual[worker].push_back({std::uint32_t(i), std::move(token), reach});
        HugeVector<char>& arena = m_arenas[worker];
        placed[i] = {worker, arena.size(), arena.size() + scratch[worker].size()};
        arena.insert(arena.end(), scratch[worker].begin(), scratch[worker].end());
    });
    m_renderings.reserve(distinct.size());
    for (const Placed& p : placed)
        m_renderings.emplace_back(m_arenas[p.arena].data() + p.begin, p.end - p.begin);
    m_contextual.assign(distinct.size(), 0);
    for (auto& tokens : contextual)
        for (Contextual& c : tokens) {
            m_aloneTokens.push_back(std::move(c.token));
            m_aloneReach.push_back(c.reach);
            m_contextual[c.piece] = std::uint32_t(m_aloneTokens.size());
        }
}

std::string_view RenderedPieces::renderingAt(std::size_t n) const {
    const Part& part = *std::find_if(m_parts.rbegin(), m_parts.rend(),
                                     [n](const Part& p) { return p.firstPiece <= n; });
    auto inContext =
        std::lower_bound(part.inContext.begin(), part.inContext.end(), n,
                         [](const InContext& c, std::size_t k) { return c.piece < k; });
    if (inContext != part.inContext.end() && inContext->piece == n)
        return m_contextRenderings[inContext->rendering];
    return m_renderings[distinctAt(n)];
}

} // namespace sivra::ipa
