#pragma once

#include "sivra/platform/hotkey.h"

#include <cstdint>

namespace sivra::platform {

inline constexpr std::uint32_t kNoVirtualKey = 0xFFFF;

// The macOS virtual key code of a key position; kNoVirtualKey when a Mac
// keyboard has no such key.
std::uint32_t macVirtualKey(Key key);

} // namespace sivra::platform
