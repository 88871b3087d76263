#include "sivra/ui/memory_policy.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sivra::ui {
namespace {

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

void configureAllocator() {
#if defined(__GLIBC__)
    // With a fixed threshold large blocks always get their own mapping;
    // glibc's sliding one would move them into the heap after the first,
    // where some stay resident for good.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void configureAnnotationPool(QThreadPool& pool) {
    pool.setExpiryTimeout(0);
}

void releaseFreedMemorySoon() {
    constexpr int kDelayMs = 1000;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] { QTimer::singleShot(kDelayMs, QCoreApplication::instance(), &releaseFreedMemory); },
        Qt::QueuedConnection);
}

} // namespace sivra::ui
