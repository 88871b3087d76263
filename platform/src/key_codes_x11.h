#pragma once

#include "sivra/platform/hotkey.h"

#include <cstdint>

namespace sivra::platform {

// The X key code of a physical key position. X servers with the evdev or
// libinput keyboard driver (and Xvfb) number keys as the kernel's evdev scan
// codes plus 8, independent of the layout; 0 for a key without a code.
std::uint8_t x11KeyCode(Key key);

} // namespace sivra::platform
