#pragma once

// The native backends of the facilities, one set per platform, chosen in
// CMake; backends.cpp decides at run time whether they can be used.

#include "sivra/platform/global_shortcut.h"
#include "sivra/platform/screen_grab.h"
#include "sivra/platform/selection.h"

#include <memory>

namespace sivra::platform {

std::unique_ptr<GlobalShortcut> createNativeGlobalShortcut();
std::unique_ptr<SelectionSource> createNativeSelectionSource(CaptureMode mode);
std::unique_ptr<ScreenGrabber> createNativeScreenGrabber();
// Natively on Wayland, through the data-control protocol (Linux only).
std::unique_ptr<SelectionSource> createWaylandSelectionSource(CaptureMode mode);
// The screenshot portal on the session bus (Linux only).
std::unique_ptr<ScreenGrabber> createPortalScreenGrabber();

// The hotkey as the desktop session allows it: in a Wayland session through
// the global-shortcuts portal where one is offered, falling back to
// `native` (with one line telling the user to bind `sivra trigger`);
// elsewhere `native` itself.
std::unique_ptr<GlobalShortcut> createSessionShortcut(std::unique_ptr<GlobalShortcut> native,
                                                      const ShortcutPurpose& purpose);

} // namespace sivra::platform
