#pragma once

namespace sivra::app {

// `sivra services`: the translation services, the one in use marked.
// `sivra services test`: translates a short English text into Chinese with
// the service in use; exit status 0 when it translated, 1 when not.
int runServicesCommand(int argc, char** argv);

} // namespace sivra::app
