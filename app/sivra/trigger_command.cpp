#include "trigger_command.h"

#include "usage.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace sivra::app {

bool isTrigger(const platform::SingleInstanceGuard::Message& message) {
    return message.arguments.size() == 2 && message.arguments.at(1) == QLatin1String("trigger");
}

bool isRegionTrigger(const platform::SingleInstanceGuard::Message& message) {
    return message.arguments.size() == 3 && message.arguments.at(1) == QLatin1String("trigger") &&
           message.arguments.at(2) == QLatin1String("--region");
}

int runTriggerCommand(int argc, char** argv) {
    const bool region = argc == 3 && std::strcmp(argv[2], "--region") == 0;
    if (argc != 2 && !region)
        return usageError("trigger takes no arguments but --region");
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
