#pragma once

#include "sivra/platform/hotkey.h"

#include <QtGlobal>

#include <optional>

namespace sivra::platform {

// The key position of a key event, from its native codes (the X key code on
// X11, the virtual key code on macOS), whatever the keyboard layout: the key
// labelled A on a French keyboard is Key::Q.
std::optional<Key> physicalKeyOf(quint32 nativeScanCode, quint32 nativeVirtualKey);

} // namespace sivra::platform
