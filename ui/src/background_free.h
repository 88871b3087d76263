#pragma once

#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace sivra::ui {

// Hands memory the allocator keeps for reuse back to the system: after a
// huge result has gone that is tens of megabytes a tray app would hold for
// nothing.
void releaseFreedMemory();

// Releases freed memory a moment later, from the UI thread's event loop.
// Releasing walks the heap under its lock: done at once, it would stall the
// UI thread's allocations while the next text's first screen is drawn.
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
