#include "main_window.h"

#include "window_placement.h"

#include "sivra/platform/monitors.h"
#include "sivra/platform/window_presentation.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace sivra::app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, platform::popupWindowFlags()) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("SIVRA"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Fixed, and so told to the window manager (equal minimum and maximum
    // size hints): nothing in the popup follows a larger window.
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window keeps the size it was given: nothing the popup shows (a long
    // message, an unbreakable word) may widen it or move it off centre.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
}

void MainWindow::setPopup(QWidget* popup) {
    layout()->addWidget(popup);
}

void MainWindow::centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

namespace {

// Each show follows the user to the monitor they work on; on that monitor
// the popup stays where they left it.
void followPointer(MainWindow& window) {
    std::vector<ScreenArea> screens;
    for (const platform::Monitor& monitor : platform::monitors())
        screens.push_back({monitor.geometry, monitor.workArea});
    if (auto topLeft = placementOnPointerScreen(window.frameGeometry(), screens, QCursor::pos()))
        window.move(*topLeft);
}

// Shown through the widget, not its QWindow, so the widget's own idea of
// being visible stays true and a later hide() acts.
void showNow(MainWindow& window) {
    followPointer(window);
    window.winId(); // creates the native window the platform prepares
    platform::prepareToShow(*window.windowHandle());
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void showMainWindow(MainWindow* window) {
    if (!window)
        return;
    if (QThread::currentThread() == window->thread()) {
        showNow(*window);
        return;
    }
    QPointer<MainWindow> target(window);
    QMetaObject::invokeMethod(
        window,
        [target] {
            if (target)
                showNow(*target);
        },
        Qt::QueuedConnection);
}

} // namespace sivra::app
