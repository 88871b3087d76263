#include "sivra/platform/monitors.h"

#include "monitors_qt.h"

namespace sivra::platform {

// Qt's screens are every monitor there is on macOS.
std::vector<Monitor> monitors() {
    return qtMonitors();
}

} // namespace sivra::platform
