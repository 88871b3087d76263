/*
 * Passes a trigger request from a short-lived process to the running copy. runTriggerCommand()
 * checks its arguments, builds a fresh argument list and hands it over through
 * SingleInstanceGuard; isTrigger() and isRegionTrigger() recognise that list in a message. Both
 * sides must agree on its length and word order, so a change to one needs the same change in the
 * other.
 */
#include "trigger_command.h"

#include "usage.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>
#include <string>

namespace sivra::app {
namespace {

constexpr const char* kTriggerUsage =
    "Usage: sivra trigger [--region]\n"
    "\n"
    "Asks the running SIVRA to do what its hotkey does: take the selected text,\n"
    "bring the popup forward and look it up. With --region it starts 截图识字\n"
    "instead: drag over a part of the screen and its text is recognised and\n"
    "looked up. Bind it to a key where the desktop gives programs no global\n"
    "keys (Wayland). Exits 1 when SIVRA is not running.\n";

} // namespace

bool isTrigger(const platform::SingleInstanceGuard::Message& message) {
    // Index 0 is the program name and is not compared. The exact size keeps `sivra trigger
    // --region` out, so a message matches at most one of the two tests.
    return message.arguments.size() == 2 && message.arguments.at(1) == QLatin1String("trigger");
}

bool isRegionTrigger(const platform::SingleInstanceGuard::Message& message) {
    return message.arguments.size() == 3 && message.arguments.at(1) == QLatin1String("trigger") &&
           message.arguments.at(2) == QLatin1String("--region");
}

int runTriggerCommand(int argc, char** argv) {
    if (asksForHelp(argc, argv)) {
        std::fputs(kTriggerUsage, stdout);
        return 0;
    }
    const bool region = argc == 3 && std::strcmp(argv[2], "--region") == 0;
    // The last argument is the one named: `sivra trigger --region now` reports `now`.
    if (argc != 2 && !region)
        return commandUsageError(kTriggerUsage, std::string("unknown argument: ") + argv[argc - 1]);
    QCoreApplication app(argc, argv);
    platform::SingleInstanceGuard guard(platform::SingleInstanceGuard::defaultSocketPath());
    QStringList arguments{QStringLiteral("sivra"), QStringLiteral("trigger")};
    if (region)
        arguments << QStringLiteral("--region");
    if (guard.handOverOnly({QDir::currentPath(), arguments}))
        return 0;
    std::fprintf(stderr, "sivra: SIVRA is not running (start it with `sivra`)\n");
    return 1;
}

} // namespace sivra::app
