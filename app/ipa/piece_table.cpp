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

PieceTable::PieceTable(std::string_view text, const Render& render) {
    std::vector<std::string_view> distinct;
    engine::TokenSplitter splitter(text);
    while (auto piece = splitter.next()) {
        auto [it, fresh] = m_indexOf.try_emplace(*piece, std::uint32_t(distinct.size()));
        if (fresh)
            distinct.push_back(*piece);
        m_order.push_back(it->second);
    }
    m_renderings.resize(distinct.size());
    forEachInParallel(distinct.size(), [&](std::size_t i) {
        render(engine::annotatePiece(distinct[i]), m_renderings[i]);
    });
}

} // namespace sivra::ipa
