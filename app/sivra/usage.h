#pragma once

namespace sivra::app {

// `sivra --help` and `sivra --version` on standard output (status 0).
int printUsage();
int printVersion();

// The usage on standard error after "sivra: " and `problem`; status 2.
int usageError(const char* problem);

} // namespace sivra::app
