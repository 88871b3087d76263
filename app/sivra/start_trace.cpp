#include "start_trace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sivra::app {
namespace {

bool traced() {
    static const bool enabled = std::getenv("SIVRA_START_TRACE") != nullptr;
    return enabled;
}

// A paint is flushed to the window system after the paint event returns,
// so the mark waits for the next turn of the event loop.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                markStart("painted");
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void markStart(const char* step) {
    if (!traced())
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "start %s %lld%09ld\n", step, static_cast<long long>(now.tv_sec),
                 now.tv_nsec);
}

void markFirstPaint(QWidget* widget) {
    if (traced())
        widget->installEventFilter(new FirstPaint(widget));
}

} // namespace sivra::app
