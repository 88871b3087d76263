#pragma once

#include <QString>
#include <Qt>

class QWindow;

namespace sivra::platform {

// No Dock icon and no menu bar on macOS (accessory activation policy);
// nothing to do elsewhere, where a tray program has neither anyway.
void setAccessoryActivationPolicy();

// Flags of the popup: frameless and above other windows, and on desktops
// with a taskbar a tool window, which taskbars and pagers leave out.
Qt::WindowFlags popupWindowFlags();

// Platform work before a hidden window is shown: keeps it out of taskbars
// and pagers on X11.
void prepareToShow(QWindow& window);

// The desktop's activation token for the next window brought forward: on
// Wayland, Qt hands XDG_ACTIVATION_TOKEN to the compositor when a window
// asks to be activated. Nothing for an empty token.
void useActivationToken(const QString& token);

} // namespace sivra::platform
