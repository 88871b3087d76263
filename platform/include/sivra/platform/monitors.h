#pragma once

#include <QRect>

#include <vector>

namespace sivra::platform {

// A monitor in logical pixels, as the popup's placement and the region
// grabber both see it; workArea leaves out panels and docks where the
// desktop says where they are, else it is the geometry.
struct Monitor {
    QRect geometry;
    QRect workArea;
    bool operator==(const Monitor&) const = default;
};

// Every monitor of the desktop. On X11 these are Qt's screens and, besides
// them, the heads Xinerama lists that no screen covers (a nested server,
// some drivers' "TwinView"): placement and grabbing must agree on them, or
// a region recognised on such a head opens its popup on another.
std::vector<Monitor> monitors();

// The monitors Xinerama lists beyond `covered` (device pixels), scaled to
// logical pixels by `ratio`. Apart from monitors() so it can be tested with
// heads a test makes up.
std::vector<QRect> uncoveredHeads(const std::vector<QRect>& heads,
                                  const std::vector<QRect>& covered, double ratio);

} // namespace sivra::platform
