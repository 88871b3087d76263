#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace sivra::app {

struct ScreenArea {
    QRect geometry; // the whole monitor, in the desktop's logical coordinates
    QRect workArea; // without panels and docks
};

// Where the popup should go as it is shown: on the monitor under the
// pointer, where the user works. None when it is there already (it stays
// where the user left it) or when the pointer is on no known monitor;
// otherwise the top-left corner that centres it in that monitor's work
// area, kept inside it.
std::optional<QPoint> placementOnPointerScreen(const QRect& popup,
                                               const std::vector<ScreenArea>& screens,
                                               const QPoint& pointer);

} // namespace sivra::app
