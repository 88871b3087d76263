/*
 * Obtains a global hotkey from the desktop portal in a Wayland session, with a native grab as the
 * fallback. Registration is asynchronous: a session is created if none exists, then the shortcut
 * is bound to it. Each step is a D-Bus call whose reply only names a Request object; the outcome
 * follows in that object's Response signal, and the two are paired by object path in whichever
 * order they arrive. Once bound, Activated and Deactivated signals are filtered and passed to the
 * handler. SessionShortcut decides between portal and native grab, and outside Wayland the native
 * one is returned alone.
 */
#include "portal_shortcut.h"

#include "backends.h"
#include "portal_names.h"
#include "portal_registry.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

namespace sivra::platform {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One element of the list that BindShortcuts takes. The order in which the stream operators write
// and read the two fields fixes its D-Bus signature, (sa{sv}), so both must change together.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace sivra::platform

// Has to stand at global scope and ahead of the first use of Shortcut as a meta type, which is why
// the namespaces are closed and reopened around it.
Q_DECLARE_METATYPE(sivra::platform::Shortcut)

namespace sivra::platform {
namespace {

// Works by distance from the first key of each range, so A to Z, Digit0 to Digit9 and F1 to F12
// must each be contiguous in the enum. F5, for example, lies 4 after F1 and gives "F5" through the
// added 1. Keys outside these ranges, except Space, give an empty string.
QString keyName(Key key) {
    const int index = int(key);
    if (key >= Key::A && key <= Key::Z)
        return QString(QChar(u'a' + index - int(Key::A)));
    if (key >= Key::Digit0 && key <= Key::Digit9)
        return QString::number(index - int(Key::Digit0));
    if (key >= Key::F1 && key <= Key::F12)
        return QStringLiteral("F%1").arg(index - int(Key::F1) + 1);
    return key == Key::Space ? QStringLiteral("space") : QString();
}

// Shared by all instances in the process, so their requests do not reuse a handle token; the first
// one is sivra1.
int g_token = 0;

QString nextToken() {
    return QStringLiteral("sivra%1").arg(++g_token);
}

} // namespace

PortalGlobalShortcut::PortalGlobalShortcut(QDBusConnection bus, ShortcutPurpose purpose,
                                           int answerTimeoutMs)
    : m_bus(std::move(bus)), m_purpose(std::move(purpose)), m_answerTimeoutMs(answerTimeoutMs) {
    // Both the element and the list type must be registered before bind puts the list into a
    // message, or Qt cannot marshal it.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    // The empty path subscribes to the Response of every Request object, as the path of a request
    // is not known until its call has been answered. Subscribing before any call is made means
    // that even a very quick answer is heard.
    m_bus.connect(kPortalService, QString(), kPortalRequest, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
    m_bus.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
    m_bus.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("Deactivated"), this,
                  SLOT(onDeactivated(QDBusMessage)));
}

bool PortalGlobalShortcut::offered(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // Blocks the caller for up to two seconds. An error reply, a timeout included, counts as no
    // portal.
    return bus.call(get, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

// Modifiers come in a fixed order and the key last, so Control, Shift and F5 give "CTRL+SHIFT+F5".
// The portal receives this as a preference only.
QString PortalGlobalShortcut::triggerOf(const Hotkey& hotkey) {
    QStringList parts;
    if (hotkey.modifiers & ModControl)
        parts << QStringLiteral("CTRL");
    if (hotkey.modifiers & ModAlt)
        parts << QStringLiteral("ALT");
    if (hotkey.modifiers & ModShift)
        parts << QStringLiteral("SHIFT");
    if (hotkey.modifiers & ModMeta)
        parts << QStringLiteral("LOGO");
    parts << keyName(hotkey.key);
    return parts.join(QLatin1Char('+'));
}

// Starts a portal call and returns at once. The callback gets nullopt if the call fails or its
// reply is empty; otherwise awaitResponse takes over with the Request path from the reply.
void PortalGlobalShortcut::request(const QString& method, const QVariantList& arguments,
                                   Answered answered) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    // While this is above zero, onResponse keeps answers it cannot place, because one of them may
    // belong to a call whose reply is still on its way.
    ++m_callsInFlight;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // Must come before awaitResponse, which empties m_early only when it sees that no
                // call is left in flight.
                --m_callsInFlight;
                const QDBusMessage reply = finished->reply();
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                    answered(std::nullopt);
                    return;
                }
                awaitResponse(reply.arguments().first().value<QDBusObjectPath>().path(), answered);
            });
}

void PortalGlobalShortcut::awaitResponse(const QString& requestPath, Answered answered) {
    // Taken out before the clear below, which would otherwise discard an answer that overtook its
    // call's reply.
    auto early = m_early.extract(requestPath);
    if (m_callsInFlight == 0)
        m_early.clear(); // the rest were other programs' requests
    if (early) {
        answered(early.mapped());
        return;
    }
    m_pending[requestPath] = std::move(answered);
    // A desktop that never answers must not leave the hotkey undecided.
    QTimer::singleShot(m_answerTimeoutMs, this, [this, requestPath] {
        // The timer is not cancelled when an answer arrives. onResponse has then already removed
        // the entry, so nothing is found here and the callback does not run twice.
        if (auto waiting = m_pending.extract(requestPath))
            waiting.mapped()(std::nullopt);
    });
}

void PortalGlobalShortcut::createSession(
    std::function<void(const std::optional<QString>& error)> done) {
    registerWithPortal(m_bus);
    request(QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("handle_token"), nextToken()},
                         {QStringLiteral("session_handle_token"), m_purpose.sessionToken}}},
            [this, done = std::move(done)](const std::optional<QVariantMap>& results) {
                // The handle is accepted as an object path or as a plain string. A failed request
                // leaves an invalid QVariant, whose string is empty, so a refusal and a missing
                // handle both end in the error below. The session stays empty too, and the next
                // registerHotkey tries to create one again.
                const QVariant handle =
                    results ? results->value(QStringLiteral("session_handle")) : QVariant();
                m_session = handle.canConvert<QDBusObjectPath>()
                                ? handle.value<QDBusObjectPath>().path()
                                : handle.toString();
                if (m_session.isEmpty())
                    done(QStringLiteral("the desktop's global-shortcuts portal gave no session"));
                else
                    done(std::nullopt);
            });
}

void PortalGlobalShortcut::registerHotkey(const Hotkey& hotkey, Done done) {
    // Cleared first, so presses of the former binding are not reported while the new one is being
    // decided.
    m_bound = false;
    // A session is kept for the life of the object; changing the hotkey later goes straight to the
    // bind step.
    if (!m_session.isEmpty()) {
        bind(hotkey, std::move(done));
        return;
    }
    createSession([this, hotkey, done = std::move(done)](const std::optional<QString>& error) {
        if (error)
            done(error);
        else
            bind(hotkey, done);
    });
}

// Needs a session in m_session. The id sent here is the one onKey later compares with the id in
// each signal.
void PortalGlobalShortcut::bind(const Hotkey& hotkey, Done done) {
    const QList<Shortcut> shortcuts{{m_purpose.id,
                                     {{QStringLiteral("description"), m_purpose.description},
                                      {QStringLiteral("preferred_trigger"), triggerOf(hotkey)}}}};
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
             QString(), QVariantMap{{QStringLiteral("handle_token"), nextToken()}}},
            [this, done = std::move(done)](const std::optional<QVariantMap>& results) {
                // Success is judged only by whether the request succeeded. The returned shortcuts
                // are not examined, so the desktop may have assigned a trigger other than the
                // preferred one.
                m_bound = results.has_value();
                done(m_bound ? std::nullopt
                             : std::optional(QStringLiteral("the desktop refused the shortcut")));
            });
}

// The portal has no call to drop one binding; presses are ignored until
// the next bind.
void PortalGlobalShortcut::unregisterAll() {
    m_bound = false;
}

void PortalGlobalShortcut::onResponse(const QDBusMessage& message) {
    if (message.arguments().size() < 2)
        return;
    const uint code = message.arguments().at(0).toUInt();
    std::optional<QVariantMap> results;
    // Only code 0 means success. Any other code leaves results empty, which the waiting callbacks
    // treat as a refusal.
    if (code == 0)
        results = qdbus_cast<QVariantMap>(message.arguments().at(1).value<QDBusArgument>());
    // The entry leaves the map before its callback runs, so the timeout finds nothing to answer,
    // and the callback is free to start the next request, as session creation does with the bind.
    if (auto waiting = m_pending.extract(message.path())) {
        waiting.mapped()(results);
        return;
    }
    // Every Request of the portal is heard here, not only this program's;
    // one may be ours, answered before its call's reply named it.
    if (m_callsInFlight > 0)
        m_early[message.path()] = std::move(results);
}

void PortalGlobalShortcut::onActivated(const QDBusMessage& message) {
    onKey(message, true);
}

void PortalGlobalShortcut::onDeactivated(const QDBusMessage& message) {
    onKey(message, false);
}

// (session_handle o, shortcut_id s, timestamp t, options a{sv})
void PortalGlobalShortcut::onKey(const QDBusMessage& message, bool pressed) {
    const QVariantList arguments = message.arguments();
    // Stops signals after unregisterAll and during a rebind, since the portal may still send them
    // for the old binding.
    if (!m_bound || arguments.size() < 2)
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    // A signal must match both this session and this shortcut's id; other shortcuts of the portal
    // are dropped.
    if (session != m_session || arguments.at(1).toString() != m_purpose.id)
        return;
    // Newer portals give a token with the press that lets the popup come
    // forward on desktops that otherwise refuse a window the focus.
    const QVariantMap options =
        arguments.size() >= 4 ? qdbus_cast<QVariantMap>(arguments.at(3)) : QVariantMap();
    notify(pressed, options.value(QStringLiteral("activation_token")).toString());
}

namespace {

// Tries the portal first; once it is missing or refuses, the native grab,
// which on XWayland sees keys only while an X11 window has focus.
class SessionShortcut final : public GlobalShortcut {
public:
    // The portal may be null, but native is used without a check and must exist. Without a portal
    // the limitation is set from the start.
    SessionShortcut(std::unique_ptr<PortalGlobalShortcut> portal,
                    std::unique_ptr<GlobalShortcut> native)
        : m_portal(std::move(portal)), m_native(std::move(native)) {
        if (m_portal)
            m_portal->setHandler([this](bool pressed) { notify(pressed); });
        m_native->setHandler([this](bool pressed) { notify(pressed); });
        if (!m_portal)
            m_limitation = noPortal();
    }

    void registerHotkey(const Hotkey& hotkey, Done done) override {
        if (m_limitation.isEmpty()) {
            // An empty limitation implies a portal here, because the constructor fills it when the
            // portal is null.
            m_portal->registerHotkey(hotkey, [this, hotkey, done = std::move(done)](
                                                 const std::optional<QString>& error) {
                if (!error) {
                    done(std::nullopt);
                    return;
                }
                // The portal stays, unused: this runs inside its answer.
                m_portal->unregisterAll();
                // Set before the native grab is asked, so limitation() already gives the reason
                // when done is called.
                m_limitation = noPortal();
                m_native->registerHotkey(hotkey, done);
            });
            return;
        }
        m_native->registerHotkey(hotkey, std::move(done));
    }

    void unregisterAll() override {
        if (m_portal)
            m_portal->unregisterAll();
        // Both sides are released whichever holds the hotkey, so the caller need not know which
        // one took it.
        m_native->unregisterAll();
    }

    QString limitation() const override { return m_limitation; }

private:
    // Through XWayland a key grab still sees keys over X11 windows; natively
    // on Wayland nothing does.
    static QString noPortal() {
        return QGuiApplication::platformName() == QLatin1String("xcb")
                   ? QStringLiteral("no global-shortcuts portal took the hotkey in this Wayland "
                                    "session; it works only over X11 windows. Bind `sivra "
                                    "trigger` to a key in your desktop's settings (see README).")
                   : QStringLiteral("no global-shortcuts portal took the hotkey in this Wayland "
                                    "session. Bind `sivra trigger` to a key in your desktop's "
                                    "settings (see README).");
    }

    std::unique_ptr<PortalGlobalShortcut> m_portal;
    std::unique_ptr<GlobalShortcut> m_native;
    // Doubles as the switch between the two ways: while empty, registrations go to the portal.
    // Once set it is not cleared again, so after one refusal later hotkeys go directly to the
    // native grab.
    QString m_limitation;
};

} // namespace

// Takes ownership of native and hands it back unwrapped when WAYLAND_DISPLAY is unset or empty.
// Otherwise the portal is probed once here, which can block for up to two seconds, and a failed
// probe is not repeated later.
std::unique_ptr<GlobalShortcut> createSessionShortcut(std::unique_ptr<GlobalShortcut> native,
                                                      const ShortcutPurpose& purpose) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return native;
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto portal = PortalGlobalShortcut::offered(bus)
                      ? std::make_unique<PortalGlobalShortcut>(bus, purpose)
                      : nullptr;
    return std::make_unique<SessionShortcut>(std::move(portal), std::move(native));
}

} // namespace sivra::platform
