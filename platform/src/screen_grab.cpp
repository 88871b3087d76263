/*
 * Judges by pixel size alone whether an image shows a whole screen or just part of one, and
 * provides a grabber that hands back a preset answer from the event loop.
 */
#include "sivra/platform/screen_grab.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace sivra::platform {
namespace {

// Rounds each side on its own: 1707 x 1067 at 1.5 gives 2561 x 1601, so an image of 2560 x 1600
// still matches within the one pixel allowed below.
QSize devicePixels(const QRect& geometry, qreal ratio) {
    return {int(std::lround(geometry.width() * ratio)),
            int(std::lround(geometry.height() * ratio))};
}

// Scaling may round a side either way.
bool nearlyEqual(const QSize& a, const QSize& b) {
    return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

} // namespace

void NullScreenGrabber::grab(Done done) {
    ++grabs;
    QTimer::singleShot(0, [answer = answer, done = std::move(done)] { done(answer); });
}

bool isWholeScreenSize(const QSize& size) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (nearlyEqual(size, devicePixels(screen->geometry(), screen->devicePixelRatio())))
            return true;
    // One image may also span all screens together, measured here at the primary screen's ratio.
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary &&
           nearlyEqual(size, devicePixels(primary->virtualGeometry(), primary->devicePixelRatio()));
}

} // namespace sivra::platform
