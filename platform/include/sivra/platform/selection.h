#pragma once

#include <QString>

#include <memory>

namespace sivra::platform {

enum class CaptureMode {
    // Linux: read the PRIMARY selection (what is highlighted), else the
    // clipboard. Sends no keys to other programs.
    Selection,
    // Type the system's copy shortcut into the focused program, wait 150 ms,
    // read the clipboard. The only mode on macOS.
    Copy,
};

// "copy" selects Copy; anything else Selection.
CaptureMode captureModeFromSetting(const QString& value);

// What a capture took, and from where. The clipboard read when nothing is
// highlighted may hold what the user copied long ago, a password among it:
// the caller may treat it apart (not keep it in the history).
struct CapturedText {
    QString text; // empty when there is no text
    bool fromClipboardFallback = false;
    bool operator==(const CapturedText&) const = default;
};

// The type a password manager adds to what it puts on the clipboard (KDE's
// Klipper and KeePassXC do): such text is not taken at all.
inline constexpr const char* kPasswordManagerHint = "x-kde-passwordManagerHint";
inline constexpr const char* kPasswordManagerHintMime = "application/x-kde-passwordManagerHint";

// Takes the text the user has selected in another program. capture() blocks
// for up to a second or two and is meant for a worker thread: it uses its own
// connection to the window system, never the event loop's.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;
    virtual CapturedText capture() = 0;
};

// The backend of the running platform: X11's selections, natively on
// Wayland the data-control protocol (nothing where the compositor has none);
// the null one where the display offers none (offscreen).
std::unique_ptr<SelectionSource> createSelectionSource(CaptureMode mode);

#if !defined(__APPLE__)
// Which data-control protocol the Wayland compositor at WAYLAND_DISPLAY
// offers: the one that lets a client without focus read the selections.
// GNOME's offers none.
enum class WaylandDataControl {
    // ext-data-control-v1, or zwlr_data_control_manager_v1 version 2 or
    // later, telling both selections (sway and the wlroots desktops)
    Primary,
    // one of them, but the compositor never tells the primary selection
    // (KWin 5.27): only the clipboard can be read
    ClipboardOnly,
    None,         // neither protocol
    NoAnswer,     // the compositor did not answer within the limit
    NoCompositor, // nothing to connect to
};
WaylandDataControl probeWaylandDataControl(int limitMs);
#endif

// Hands out whatever the test put in `text`; nothing by default.
class NullSelectionSource final : public SelectionSource {
public:
    CapturedText capture() override { return {text, fromClipboard}; }
    QString text;
    bool fromClipboard = false;
};

} // namespace sivra::platform
