#pragma once

#include "sivra/platform/monitors.h"

namespace sivra::platform {

// Qt's screens as monitors, which each backend starts from.
std::vector<Monitor> qtMonitors();

} // namespace sivra::platform
