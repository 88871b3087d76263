#pragma once

namespace sivra::app {

// Starts the tray application and runs its event loop; returns the exit
// status (0 after "quit" or a hand-over to a running copy, 101 when start-up
// fails).
int run(int argc, char** argv);

} // namespace sivra::app
