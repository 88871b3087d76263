/*
 * Splits a text into pieces, numbers the distinct ones through a hash table and renders each of
 * those once, on several threads. The text order is kept as a list of these numbers. Splitting and
 * numbering run on one thread and finish before rendering starts, so the workers only read the
 * pieces.
 */
#include "piece_table.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace sivra::ipa {
namespace {

// Runs `work(i)` for every i below `count` on all cores, in small batches
// taken in turn so a run of slow items does not hold one thread.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    constexpr std::size_t kBatch = 256;
    const std::size_t batches = (count + kBatch - 1) / kBatch;
    // No more threads than batches: 600 items make 3 batches and use at most 3 threads. The
    // calling thread is one of them, so helpers start at 1.
    const std::size_t threads =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), batches);
    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        for (std::size_t start; (start = next.fetch_add(kBatch)) < count;)
            for (std::size_t i = start; i < std::min(count, start + kBatch); ++i)
                work(i);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(drain);
    drain();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

PieceTable::PieceTable(std::string_view text, const Render& render) : m_slots(1024, Slot{0, 0}) {
    engine::TokenSplitter splitter(text);
    while (auto piece = splitter.next())
        m_order.push_back(indexOf(*piece));
    // Sized beforehand, so each worker fills its own string and the vector does not move under the
    // others.
    m_renderings.resize(m_distinct.size());
    forEachInParallel(m_distinct.size(), [&](std::size_t i) {
        render(engine::annotatePiece(m_distinct[i]), m_renderings[i]);
    });
}

// FNV-1a, folded to 32 bits.
std::uint32_t PieceTable::hashOf(std::string_view piece) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : piece)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return std::uint32_t(hash ^ (hash >> 32));
}

// The slot of `piece` itself, or of the free slot where it would go.
std::size_t PieceTable::slotOf(std::string_view piece, std::uint32_t hash) const noexcept {
    // The mask replaces a modulo and needs a power of two; the table starts at 1024 slots and only
    // doubles. The search ends because free slots remain.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& stored = m_slots[slot];
        if (stored.index == 0 || (stored.hash == hash && m_distinct[stored.index - 1] == piece))
            return slot;
    }
}

std::uint32_t PieceTable::indexOf(std::string_view piece) {
    const std::uint32_t hash = hashOf(piece);
    std::size_t slot = slotOf(piece, hash);
    if (m_slots[slot].index != 0)
        return m_slots[slot].index - 1;
    // Keeps the table at most half full: with 1024 slots, the 513th distinct piece gives 1026 >
    // 1024 and doubles it.
    if (2 * (m_distinct.size() + 1) > m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2, Slot{0, 0});
        old.swap(m_slots);
        for (const Slot& stored : old)
            if (stored.index != 0)
                m_slots[slotOf(m_distinct[stored.index - 1], stored.hash)] = stored;
        // The slot found earlier belonged to the smaller table, so it is looked up again.
        slot = slotOf(piece, hash);
    }
    m_distinct.push_back(piece);
    // Stores the size after the push, which is the index plus one, as 0 marks a free slot.
    m_slots[slot] = {std::uint32_t(m_distinct.size()), hash};
    return std::uint32_t(m_distinct.size() - 1);
}

} // namespace sivra::ipa
