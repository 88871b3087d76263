/*
 * Returns freed heap memory to the system after a delay; without glibc it does nothing.
 */
#include "background_free.h"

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

void releaseFreedMemorySoon() {
    constexpr int kDelayMs = 1000;
    // Queued to the application object's thread, because the timer needs a thread with an event
    // loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] { QTimer::singleShot(kDelayMs, QCoreApplication::instance(), &releaseFreedMemory); },
        Qt::QueuedConnection);
}

} // namespace sivra::ui
