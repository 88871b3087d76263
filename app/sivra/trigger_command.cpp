#include "trigger_command.h"

#include "usage.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace sivra::app {

bool isTrigger(const platform::SingleInstanceGuard::Message& message) {
    return message.arguments.size() == 2 && message.arguments.at(1) == QLatin1String("trigger");
}

int runTriggerCommand(int argc, char** argv) {
    if (argc != 2)
        return usageError("trigger takes no arguments");
    QCoreApplication app(argc, argv);
    platform::SingleInstanceGuard guard(platform::SingleInstanceGuard::defaultSocketPath());
    if (guard.handOverOnly(
            {QDir::currentPath(), {QStringLiteral("sivra"), QStringLiteral("trigger")}}))
        return 0;
    std::fprintf(stderr, "sivra: SIVRA is not running (start it with `sivra`)\n");
    return 1;
}

} // namespace sivra::app
