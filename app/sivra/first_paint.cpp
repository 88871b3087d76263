#include "first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace sivra::app {
namespace {

// A paint is flushed to the window system after the paint event returns,
// so `then` waits for the next turn of the event loop.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<void()> then)
        : QObject(widget), m_then(std::move(then)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }
    void run() {
        if (auto then = std::exchange(m_then, nullptr)) {
            deleteLater();
            then();
        }
    }

private:
    std::function<void()> m_then;
};

} // namespace

void afterFirstPaint(QWidget* widget, int limitMs, std::function<void()> then) {
    auto* waiter = new FirstPaint(widget, std::move(then));
    QTimer::singleShot(limitMs, waiter, [waiter] { waiter->run(); });
}

} // namespace sivra::app
