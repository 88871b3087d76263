#include "sivra/ui/memory_policy.h"

#include "sivra/base/work_pool.h"
#include "sivra/platform/file_pages.h"
#include "sivra/ui/event_log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>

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

// The wait SIVRA_IDLE_RELEASE_MS sets, or none.
std::optional<int> givenWaitMs() {
    bool given = false;
    const int wait = qEnvironmentVariableIntValue("SIVRA_IDLE_RELEASE_MS", &given);
    return given ? std::optional<int>(wait) : std::nullopt;
}

void releaseIdleMemory() {
    base::workPool().start([] {
        releaseFreedMemory();
        const std::size_t released = platform::releaseFilePages();
        if (eventLogEnabled())
            logEvent("memoryReleased", std::to_string(released));
    });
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

void releaseWhenIdle(int waitMs) {
    static const std::optional<int> given = givenWaitMs();
    const int wait = given.value_or(waitMs);
    if ((given && wait <= 0) || !QCoreApplication::instance())
        return;
    // Owned by the application, and made again for a later one (a test
    // program may make several).
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &releaseIdleMemory);
    }
    timer->start(std::max(wait, 0));
}

} // namespace sivra::ui
