#pragma once

// How the tray app keeps its memory small between lookups, in one place. A
// lookup of a huge text (up to 1 MiB, 100,000 words) builds megabytes of
// small strings; a tray app that keeps them, or keeps the heap they were in,
// holds tens of megabytes for nothing all day. So:
//  1. the allocator gives blocks of 1 MiB and more their own mappings
//     (configureAllocator, at start), which go back at once when freed;
//  2. a result larger than kLargeResultBytes is freed on a pool thread when
//     the next one replaces it (freeInBackground): freeing 100,000 cells on
//     the UI thread held the next text's first screen for ~25 ms;
//  3. a second later, on the UI thread, the freed heap is handed back to
//     the system (releaseFreedMemorySoon; malloc_trim walks the heap under
//     its lock, and done at once it stalled the next first screen);
//  4. the pool that annotates long texts lets its thread end as soon as it
//     is idle (configureAnnotationPool): the engine keeps a cache of decoded
//     words per thread, freed only when its thread ends;
//  5. once no lookup has come for a minute (releaseWhenIdle), and at once
//     when start-up and its warm-up are done, the freed heap and the
//     resident pages of the program's and the libraries' read-only segments
//     go back to the system, on a pool thread. Those pages (start-up's code;
//     the lexicon, TLS and SQLite code a day's lookups read once) are 24 MiB
//     at start and about 10 MiB a day; they stay in the system's cache, so
//     the next lookup maps them again without reading the disk.

#include <QThreadPool>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace sivra::ui {

inline constexpr std::size_t kLargeResultBytes = 64 * 1024;

// Called once, first thing in main.
void configureAllocator();

void configureAnnotationPool(QThreadPool& pool);

void releaseFreedMemorySoon();

// (Re)starts the wait for the idle release; called on the UI thread by each
// lookup, and once start-up is done (with no wait: what start-up read is
// not read again). SIVRA_IDLE_RELEASE_MS sets every wait (0: never), for
// the benches and tests.
inline constexpr int kIdleReleaseWaitMs = 60 * 1000;
void releaseWhenIdle(int waitMs = kIdleReleaseWaitMs);

// Frees `garbage` on a pool thread, then releases the freed memory soon.
template <typename T> void freeInBackground(T&& garbage) {
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(garbage));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable {
        held.reset();
        releaseFreedMemorySoon();
    });
}

} // namespace sivra::ui
