// The real show path on a desktop of three monitors (the offscreen platform
// with tests/app/three_screens.json): the popup follows the pointer to
// another monitor and stays where the user left it on the same one.

#include "main_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using sivra::app::MainWindow;

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name))
            return s;
    return nullptr;
}

void showWithPointerAt(MainWindow& window, QPoint pointer) {
    window.hide();
    QCursor::setPos(pointer);
    sivra::app::showMainWindow(&window);
    QCoreApplication::processEvents();
}

TEST(MultiScreen, PopupFollowsThePointerAndStaysWhereLeft) {
    ASSERT_EQ(QGuiApplication::screens().size(), 3) << "three_screens.json not read";
    QScreen* right = screenNamed("right");
    QScreen* below = screenNamed("below");
    ASSERT_TRUE(right && below);
    EXPECT_EQ(right->devicePixelRatio(), 2.0);

    QScreen* left = screenNamed("left");
    ASSERT_TRUE(left);
    MainWindow window;
    window.move(left->geometry().topLeft() + QPoint(100, 300));
    const QRect first = window.frameGeometry();

    // Same monitor as the pointer: where it was.
    showWithPointerAt(window, {100, 100});
    EXPECT_EQ(window.frameGeometry(), first);

    // The pointer on the right monitor (another size and scale).
    showWithPointerAt(window, right->geometry().center() + QPoint(300, 200));
    QRect area = right->availableGeometry();
    EXPECT_EQ(window.frameGeometry().topLeft(),
              area.topLeft() + QPoint((area.width() - 440) / 2, (area.height() - 340) / 2));
    EXPECT_TRUE(right->availableGeometry().contains(window.frameGeometry()));

    // Dragged there by the user, then shown again from the same monitor.
    const QPoint dragged = right->geometry().topLeft() + QPoint(40, 600);
    window.move(dragged);
    showWithPointerAt(window, right->geometry().topLeft() + QPoint(5, 5));
    EXPECT_EQ(window.frameGeometry().topLeft(), dragged);

    // And to the monitor below.
    showWithPointerAt(window, below->geometry().topLeft() + QPoint(10, 10));
    area = below->availableGeometry();
    EXPECT_EQ(window.frameGeometry().topLeft(),
              area.topLeft() + QPoint((area.width() - 440) / 2, (area.height() - 340) / 2));
    window.hide();
}

} // namespace
