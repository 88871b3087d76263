/*
 * Builds the LaunchAgent implementation for macOS from the home directory and the running
 * executable's path.
 */
#include "sivra/platform/launch_at_login.h"

#include <QCoreApplication>
#include <QDir>

namespace sivra::platform {

std::unique_ptr<LaunchAtLogin> createLaunchAtLogin() {
    return std::make_unique<LaunchAgent>(QDir::homePath(), QCoreApplication::applicationFilePath());
}

} // namespace sivra::platform
