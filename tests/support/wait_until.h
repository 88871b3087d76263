#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace sivra::testing {

// Runs the event loop until `done` holds or `timeoutMs` passes.
template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace sivra::testing
