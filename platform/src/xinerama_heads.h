#pragma once

#include <QRect>

#include <vector>

namespace sivra::platform {

// The monitors as Xinerama lists them, in device pixels; none off X11 or
// where the server has no Xinerama.
std::vector<QRect> xineramaHeads();

} // namespace sivra::platform
