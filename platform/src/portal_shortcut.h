#pragma once

#include "sivra/platform/global_shortcut.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace sivra::platform {

// The hotkey through the desktop's global-shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), for Wayland sessions, where no
// program may grab keys itself. One session per run, with a token that
// stays the same across runs so the desktop can remember the user's answer;
// one shortcut, "sivra-lookup", bound with the accelerator as its preferred
// trigger. The desktop may ask the user, so binding waits for its answer
// (the event loop keeps running meanwhile).
class PortalGlobalShortcut final : public QObject, public GlobalShortcut {
    Q_OBJECT

public:
    explicit PortalGlobalShortcut(QDBusConnection bus, int answerTimeoutMs = 120000);

    // Whether the bus offers the portal's interface at all.
    static bool offered(const QDBusConnection& bus);

    std::optional<QString> registerHotkey(const Hotkey& hotkey) override;
    void unregisterAll() override;

    // "CTRL+SHIFT+d": the trigger in the notation desktops' shortcut settings use.
    static QString triggerOf(const Hotkey& hotkey);

private Q_SLOTS:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);

private:
    void onKey(const QDBusMessage& message, bool pressed);
    // Calls a portal method that answers through a Request; the results, or
    // none when the call failed or the desktop refused.
    std::optional<QVariantMap> request(const QString& method, const QVariantList& arguments);
    std::optional<QString> ensureSession();

    QDBusConnection m_bus;
    int m_answerTimeoutMs;
    QString m_session;
    QString m_pendingRequest;
    std::optional<std::pair<uint, QVariantMap>> m_answer;
    bool m_bound = false;
};

} // namespace sivra::platform
