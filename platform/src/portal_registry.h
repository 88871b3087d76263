#pragma once

#include <QDBusConnection>

namespace sivra::platform {

// Tells the desktop's portal which application this is, by its desktop
// entry's name (org.freedesktop.host.portal.Registry.Register), before the
// first portal call: newer portals refuse global shortcuts to a host
// program they cannot name. Once per process and bus; the call is sent
// ahead of whatever the caller sends next on the same connection, so the
// portal hears it first. Where the interface does not exist (Debian 12's
// portal) the call fails and nothing changes.
void registerWithPortal(const QDBusConnection& bus);

} // namespace sivra::platform
