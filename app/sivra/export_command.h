#pragma once

namespace sivra::app {

// sivra export anki [--history] FILE | sivra export anki --connect [--history]
int runExportCommand(int argc, char** argv);

} // namespace sivra::app
