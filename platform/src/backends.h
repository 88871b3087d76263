#pragma once

// The native backends of the facilities, one set per platform, chosen in
// CMake; backends.cpp decides at run time whether they can be used.

#include "sivra/platform/global_shortcut.h"
#include "sivra/platform/selection.h"

#include <memory>

namespace sivra::platform {

std::unique_ptr<GlobalShortcut> createNativeGlobalShortcut();
std::unique_ptr<SelectionSource> createNativeSelectionSource(CaptureMode mode);

} // namespace sivra::platform
