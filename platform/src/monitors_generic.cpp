#include "sivra/platform/monitors.h"

namespace sivra::platform {

std::vector<Monitor> qtMonitors();

// Qt's screens are every monitor there is on macOS.
std::vector<Monitor> monitors() {
    return qtMonitors();
}

} // namespace sivra::platform
