#pragma once

#include "sivra/services/history.h"

#include <memory>

namespace sivra::app {

// sivra history [--json] | sivra history clear
int runHistoryCommand(int argc, char** argv);

// The history file as the settings have it: while recording is paused it
// is read without a change. Needs the application's name set.
std::unique_ptr<services::HistoryStore> openHistory();
// Says on standard error why the history could not be used; returns 1.
int historyFailed(services::HistoryFailure failure);

} // namespace sivra::app
