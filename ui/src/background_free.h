#pragma once

#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace sivra::ui {

// Hands the memory the allocator keeps for reuse back to the system a
// moment later, from the UI thread's event loop: after a huge result has
// gone that is tens of megabytes a tray app would hold for nothing. Done at
// once, the walk of the heap (under its lock) would stall the UI thread's
// allocations while the next text's first screen is drawn.
void releaseFreedMemorySoon();

// Frees `garbage` on a pool thread, then releases the freed memory soon. A
// long text's words are a hundred thousand small strings, and freeing them
// on the UI thread held the next text's first screen for tens of
// milliseconds.
template <typename T> void freeInBackground(T&& garbage) {
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(garbage));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable {
        held.reset();
        releaseFreedMemorySoon();
    });
}

} // namespace sivra::ui
