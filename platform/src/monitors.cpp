#include "sivra/platform/monitors.h"

#include "monitors_qt.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace sivra::platform {

std::vector<QRect> uncoveredHeads(const std::vector<QRect>& heads,
                                  const std::vector<QRect>& covered, double ratio) {
    std::vector<QRect> out;
    if (ratio <= 0)
        return out;
    for (const QRect& head : heads) {
        const bool known = std::any_of(covered.begin(), covered.end(), [&](const QRect& rect) {
            return rect.contains(head.center());
        });
        if (known)
            continue;
        out.emplace_back(int(std::lround(head.x() / ratio)), int(std::lround(head.y() / ratio)),
                         int(std::lround(head.width() / ratio)),
                         int(std::lround(head.height() / ratio)));
    }
    return out;
}

std::vector<Monitor> qtMonitors() {
    std::vector<Monitor> out;
    for (const QScreen* screen : QGuiApplication::screens())
        out.push_back({screen->geometry(), screen->availableGeometry()});
    return out;
}

} // namespace sivra::platform
