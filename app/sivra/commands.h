#pragma once

#include "command_dispatcher.h"

namespace sivra::app {

// The command table: read_text_file.
void registerCommands(CommandDispatcher& dispatcher);

} // namespace sivra::app
