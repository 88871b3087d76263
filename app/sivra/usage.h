#pragma once

#include <string>

namespace sivra::app {

// `sivra --help` and `sivra --version` on standard output (status 0).
int printUsage();
int printVersion();

// The usage on standard error after "sivra: " and `problem`; status 2.
int usageError(const char* problem);

// Whether any argument after the command is --help or -h.
bool asksForHelp(int argc, char** argv);
// A command's own `usage` on standard error after "sivra: " and `problem`;
// status 2.
int commandUsageError(const char* usage, const std::string& problem);

} // namespace sivra::app
