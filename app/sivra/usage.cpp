#include "usage.h"

#include <cstdio>
#include <cstring>

namespace sivra::app {
namespace {

constexpr const char* kUsage =
    "Usage: sivra [COMMAND]\n"
    "\n"
    "Without a command, starts SIVRA in the tray (or brings the running copy's\n"
    "popup forward).\n"
    "\n"
    "Commands:\n"
    "  lookup [--accent us|uk] TEXT...\n"
    "                               look the text up; print the result as JSON\n"
    "  define [--accent us|uk] WORD [--json]\n"
    "                               what the word means in Chinese (offline glossary)\n"
    "  ocr PATH                     recognise the text in an image; print it\n"
    "  history [--json]             list the texts looked up, newest first\n"
    "  history clear                empty the history\n"
    "  export anki [--history] FILE write the favorites (or the history) for Anki\n"
    "  export anki --connect [--history]\n"
    "                               add them to Anki through AnkiConnect\n"
    "  poster [--out FILE] TEXT...  write the text's poster PNG; print its path\n"
    "  services                     list the translation services, the one in use marked\n"
    "  services test                translate a short text with the service in use\n"
    "  trigger                      make the running copy do what the hotkey does\n"
    "  trigger --region             make the running copy recognise a region of the screen\n"
    "  --help                       show this help\n"
    "  --version                    show the version\n";

} // namespace

int printUsage() {
    std::fputs(kUsage, stdout);
    return 0;
}

int printVersion() {
    std::printf("sivra %s\n", SIVRA_VERSION);
    return 0;
}

bool asksForHelp(int argc, char** argv) {
    // Index 0 is the program and 1 the command, so `sivra lookup --help` counts and a bare `sivra
    // --help` does not.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

int commandUsageError(const char* usage, const std::string& problem) {
    // The problem is passed as data, not as the format, so a % typed in an argument prints as it
    // stands.
    std::fprintf(stderr, "sivra: %s\n\n%s", problem.c_str(), usage);
    return 2;
}

int usageError(const char* problem) {
    std::fprintf(stderr, "sivra: %s\n\n%s", problem, kUsage);
    return 2;
}

} // namespace sivra::app
