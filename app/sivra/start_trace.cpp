/*
 * Writes timestamped start-up steps to standard error when SIVRA_START_TRACE is set, even to an
 * empty value, and otherwise does nothing.
 */
#include "start_trace.h"

#include "first_paint.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sivra::app {
namespace {

bool traced() {
    static const bool enabled = std::getenv("SIVRA_START_TRACE") != nullptr;
    return enabled;
}

} // namespace

void markStart(const char* step) {
    if (!traced())
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds are padded to nine digits so both parts join into one number: 5 s and 42 ns give
    // 5000000042.
    std::fprintf(stderr, "start %s %lld%09ld\n", step, static_cast<long long>(now.tv_sec),
                 now.tv_nsec);
}

void markFirstPaint(QWidget* widget) {
    if (traced())
        afterFirstPaint(widget, 10000, [] { markStart("painted"); });
}

} // namespace sivra::app
