/*
 * Builds the XDG autostart implementation for Linux from the user's config directory and the
 * running executable's path.
 */
#include "sivra/platform/launch_at_login.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace sivra::platform {

std::unique_ptr<LaunchAtLogin> createLaunchAtLogin() {
    return std::make_unique<XdgAutostart>(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QCoreApplication::applicationFilePath());
}

} // namespace sivra::platform
