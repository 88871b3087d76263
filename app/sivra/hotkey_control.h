#pragma once

#include "sivra/platform/global_shortcut.h"
#include "sivra/ui/host.h"

#include <QString>

namespace sivra::app {

// The one registered hotkey: the default at start-up, replaced by set_hotkey.
class HotkeyControl {
public:
    explicit HotkeyControl(platform::GlobalShortcut& shortcut) : m_shortcut(shortcut) {}

    // Registers the default; a failure is written to standard error and the
    // program runs on without a hotkey.
    void registerDefault();

    // set_hotkey: a text that does not parse leaves the current hotkey; a
    // parsed one replaces it, and if the system refuses it none is left.
    ui::CommandResult setHotkey(const QString& accelerator);

private:
    platform::GlobalShortcut& m_shortcut;
};

} // namespace sivra::app
