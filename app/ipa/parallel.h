#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string_view>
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

// The text cut after line breaks into about one part per core, below 1 MiB
// not at all. No piece spans a line break and a line break is a character
// of its own, so each part can be split into pieces, or checked as UTF-8,
// on its own.
inline std::vector<std::string_view> partsAtLineBreaks(std::string_view text) {
    constexpr std::size_t kPartBytes = 1 << 20;
    const std::size_t wanted = std::min(workerCount(), text.size() / kPartBytes + 1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t k = 1; k < wanted; ++k) {
        const std::size_t cut = text.find('\n', std::max(start, k * text.size() / wanted));
        if (cut == std::string_view::npos)
            break;
        parts.push_back(text.substr(start, cut + 1 - start));
        start = cut + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace sivra::ipa
