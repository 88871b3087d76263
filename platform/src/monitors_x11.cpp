#include "sivra/platform/monitors.h"

#include "monitors_qt.h"

#include "xinerama_heads.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace sivra::platform {

std::vector<Monitor> monitors() {
    std::vector<Monitor> out = qtMonitors();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return out;
    std::vector<QRect> covered; // device pixels
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qreal r = screen->devicePixelRatio();
        covered.emplace_back(int(std::lround(g.x() * r)), int(std::lround(g.y() * r)),
                             int(std::lround(g.width() * r)), int(std::lround(g.height() * r)));
    }
    // A head only Xinerama knows has no panels the desktop told of.
    for (const QRect& head : uncoveredHeads(xineramaHeads(), covered, primary->devicePixelRatio()))
        out.push_back({head, head});
    return out;
}

} // namespace sivra::platform
