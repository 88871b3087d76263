#include "portal_registry.h"

#include "portal_names.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QMutex>
#include <QSet>

namespace sivra::platform {

void registerWithPortal(const QDBusConnection& bus) {
    static QMutex mutex;
    static QSet<QString> registered; // bus connections' names
    const QString appId = QGuiApplication::desktopFileName();
    if (appId.isEmpty() || !bus.isConnected())
        return;
    {
        const QMutexLocker lock(&mutex);
        if (registered.contains(bus.name()))
            return;
        registered.insert(bus.name());
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    call << appId << QVariantMap();
    // The answer does not matter: a portal without the interface refuses,
    // one with it has recorded the name before it reads the next call.
    bus.send(call);
}

} // namespace sivra::platform
