#pragma once

namespace sivra::ipa {

// Exit statuses, also listed by --help.
enum ExitStatus : int {
    kExitOk = 0,
    kExitIoError = 1, // standard input unreadable or standard output unwritable
    kExitUsage = 2,   // bad arguments, or input that is not valid UTF-8
};

int run(int argc, char** argv);

} // namespace sivra::ipa
