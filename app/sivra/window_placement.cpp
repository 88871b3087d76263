#include "window_placement.h"

#include <algorithm>

namespace sivra::app {
namespace {

const ScreenArea* screenAt(const std::vector<ScreenArea>& screens, const QPoint& point) {
    auto it = std::find_if(screens.begin(), screens.end(),
                           [&](const ScreenArea& s) { return s.geometry.contains(point); });
    return it == screens.end() ? nullptr : &*it;
}

// The monitor holding most of the popup: a window dragged across an edge
// belongs to the side it mostly shows on.
const ScreenArea* screenOf(const std::vector<ScreenArea>& screens, const QRect& popup) {
    const ScreenArea* best = nullptr;
    long long bestArea = 0;
    for (const auto& s : screens) {
        QRect shared = s.geometry.intersected(popup);
        long long area = shared.isEmpty() ? 0 : 1LL * shared.width() * shared.height();
        if (area > bestArea) {
            best = &s;
            bestArea = area;
        }
    }
    return best;
}

int clampInto(int start, int length, int areaStart, int areaLength) {
    // A popup larger than the area keeps its top-left corner visible.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

std::optional<QPoint> placementOnPointerScreen(const QRect& popup,
                                               const std::vector<ScreenArea>& screens,
                                               const QPoint& pointer) {
    const ScreenArea* target = screenAt(screens, pointer);
    if (!target || screenOf(screens, popup) == target)
        return std::nullopt;
    const QRect area = target->workArea.isValid() ? target->workArea : target->geometry;
    const int x = area.x() + (area.width() - popup.width()) / 2;
    const int y = area.y() + (area.height() - popup.height()) / 2;
    return QPoint(clampInto(x, popup.width(), area.x(), area.width()),
                  clampInto(y, popup.height(), area.y(), area.height()));
}

} // namespace sivra::app
