#pragma once

#include "sivra/platform/global_shortcut.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>

namespace sivra::platform {

// The hotkey through the desktop's global-shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), for Wayland sessions, where no
// program may grab keys itself. One session per run, with a token that
// stays the same across runs so the desktop can remember the user's answer;
// one shortcut, its purpose's id, bound with the accelerator as its
// preferred trigger. Every call is asynchronous: the desktop may ask the user, and
// its answer comes back as the Request's Response signal while the event
// loop runs on (no nested loop, so nothing else waits for the dialog).
class PortalGlobalShortcut final : public QObject, public GlobalShortcut {
    Q_OBJECT

public:
    explicit PortalGlobalShortcut(QDBusConnection bus, ShortcutPurpose purpose = lookupShortcut(),
                                  int answerTimeoutMs = 120000);

    // Whether the bus offers the portal's interface at all.
    static bool offered(const QDBusConnection& bus);

    void registerHotkey(const Hotkey& hotkey, Done done) override;
    void unregisterAll() override;

    // "CTRL+SHIFT+d": the trigger in the notation desktops' shortcut settings use.
    static QString triggerOf(const Hotkey& hotkey);

private Q_SLOTS:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);

private:
    // The results of a request the desktop granted, or none when the call
    // failed, the desktop refused or did not answer in time.
    using Answered = std::function<void(const std::optional<QVariantMap>& results)>;

    void onKey(const QDBusMessage& message, bool pressed);
    // Calls a portal method that answers through a Request object.
    void request(const QString& method, const QVariantList& arguments, Answered answered);
    void awaitResponse(const QString& requestPath, Answered answered);
    void createSession(std::function<void(const std::optional<QString>& error)> done);
    void bind(const Hotkey& hotkey, Done done);

    QDBusConnection m_bus;
    ShortcutPurpose m_purpose;
    int m_answerTimeoutMs;
    QString m_session;
    std::map<QString, Answered> m_pending;
    // Responses that came in before their call's reply named the request.
    std::map<QString, std::optional<QVariantMap>> m_early;
    int m_callsInFlight = 0;
    bool m_bound = false;
};

} // namespace sivra::platform
