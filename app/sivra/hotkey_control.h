#pragma once

#include "sivra/platform/global_shortcut.h"
#include "sivra/ui/host.h"

#include <QString>

namespace sivra::app {

// The one owner of the registered hotkey. Start-up registers the default,
// the page re-applies a stored choice through set_hotkey, and the recorder
// replaces it; whichever runs first, a choice made through set_hotkey is
// never replaced by the default afterwards.
class HotkeyControl {
public:
    explicit HotkeyControl(platform::GlobalShortcut& shortcut) : m_shortcut(shortcut) {}

    // Registers the default unless set_hotkey has already chosen one; a
    // failure is written to standard error and the program runs on without a
    // hotkey.
    void registerDefault();

    // set_hotkey: a text that does not parse leaves the current hotkey; a
    // parsed one replaces it, and if the system refuses it none is left.
    ui::CommandResult setHotkey(const QString& accelerator);

private:
    platform::GlobalShortcut& m_shortcut;
    bool m_chosen = false;
};

} // namespace sivra::app
