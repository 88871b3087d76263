#pragma once

#include "command_dispatcher.h"

namespace sivra::app {

class HotkeyControl;

// The command table: read_text_file, and set_hotkey when a hotkey control is
// given.
void registerCommands(CommandDispatcher& dispatcher, HotkeyControl* hotkeys = nullptr);

} // namespace sivra::app
