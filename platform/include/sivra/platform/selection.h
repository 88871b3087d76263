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

// Takes the text the user has selected in another program. capture() blocks
// for up to a second or two and is meant for a worker thread: it uses its own
// connection to the window system, never the event loop's.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;
    virtual QString capture() = 0; // empty when there is no text
};

// The backend of the running platform; the null one where the display
// offers none (offscreen, native Wayland).
std::unique_ptr<SelectionSource> createSelectionSource(CaptureMode mode);

// Hands out whatever the test put in `text`; nothing by default.
class NullSelectionSource final : public SelectionSource {
public:
    QString capture() override { return text; }
    QString text;
};

} // namespace sivra::platform
