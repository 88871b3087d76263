#pragma once

#include "command_dispatcher.h"

#include "sivra/services/ocr.h"

namespace sivra::app {

class HotkeyControl;

// The command table: read_text_file; set_hotkey when a hotkey control is
// given; ocr_image when a recogniser is.
void registerCommands(CommandDispatcher& dispatcher, HotkeyControl* hotkeys = nullptr,
                      services::OcrService* ocr = nullptr);

} // namespace sivra::app
