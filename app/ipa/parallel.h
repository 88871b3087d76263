#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace sivra::ipa {

inline std::size_t workerCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs `work(worker, i)` for every i below `count` on all cores, `batch`
// items taken at a time so a run of slow items does not hold one thread;
// `worker` numbers the threads from 0, so each may keep a buffer of its own.
template <typename Work>
void forEachInParallel(std::size_t count, std::size_t batch, const Work& work) {
    const std::size_t batches = (count + batch - 1) / batch;
    const std::size_t threads = std::min(workerCount(), std::max<std::size_t>(batches, 1));
    std::atomic<std::size_t> next{0};
    auto drain = [&](std::size_t worker) {
        for (std::size_t start; (start = next.fetch_add(batch)) < count;)
            for (std::size_t i = start; i < std::min(count, start + batch); ++i)
                work(worker, i);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(drain, t);
    drain(0);
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace sivra::ipa
