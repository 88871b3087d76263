#include "portal_shortcut.h"

#include "backends.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace sivra::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kShortcutId = QStringLiteral("sivra-lookup");
// The same every run, so the desktop can keep the user's choice.
const QString kSessionToken = QStringLiteral("sivra");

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

Q_DECLARE_METATYPE(sivra::platform::Shortcut)

namespace sivra::platform {
namespace {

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

int g_token = 0;

QString nextToken() {
    return QStringLiteral("sivra%1").arg(++g_token);
}

} // namespace

PortalGlobalShortcut::PortalGlobalShortcut(QDBusConnection bus, int answerTimeoutMs)
    : m_bus(std::move(bus)), m_answerTimeoutMs(answerTimeoutMs) {
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    m_bus.connect(kService, QString(), kRequest, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Deactivated"), this,
                  SLOT(onDeactivated(QDBusMessage)));
}

bool PortalGlobalShortcut::offered(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    return bus.call(get, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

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

std::optional<QVariantMap> PortalGlobalShortcut::request(const QString& method,
                                                         const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    m_answer.reset();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    m_pendingRequest = reply.arguments().first().value<QDBusObjectPath>().path();
    // The answer may already have come in while the call returned.
    QEventLoop loop;
    QTimer::singleShot(m_answerTimeoutMs, &loop, &QEventLoop::quit);
    auto* poll = new QTimer(&loop);
    connect(poll, &QTimer::timeout, &loop, [this, &loop] {
        if (m_answer)
            loop.quit();
    });
    poll->start(10);
    if (!m_answer)
        loop.exec();
    m_pendingRequest.clear();
    if (!m_answer || m_answer->first != 0)
        return std::nullopt;
    return m_answer->second;
}

std::optional<QString> PortalGlobalShortcut::ensureSession() {
    if (!m_session.isEmpty())
        return std::nullopt;
    const auto results =
        request(QStringLiteral("CreateSession"),
                {QVariantMap{{QStringLiteral("handle_token"), nextToken()},
                             {QStringLiteral("session_handle_token"), kSessionToken}}});
    if (!results)
        return QStringLiteral("the desktop's global-shortcuts portal gave no session");
    const QVariant handle = results->value(QStringLiteral("session_handle"));
    m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                     : handle.toString();
    if (m_session.isEmpty())
        return QStringLiteral("the desktop's global-shortcuts portal gave no session");
    return std::nullopt;
}

std::optional<QString> PortalGlobalShortcut::registerHotkey(const Hotkey& hotkey) {
    if (auto error = ensureSession())
        return error;
    const QList<Shortcut> shortcuts{
        {kShortcutId,
         {{QStringLiteral("description"), QStringLiteral("Look up the selected text in SIVRA")},
          {QStringLiteral("preferred_trigger"), triggerOf(hotkey)}}}};
    const auto results =
        request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
                 QString(), QVariantMap{{QStringLiteral("handle_token"), nextToken()}}});
    if (!results)
        return QStringLiteral("the desktop refused the shortcut");
    m_bound = true;
    return std::nullopt;
}

// The portal has no call to drop one binding; presses are ignored until
// the next bind.
void PortalGlobalShortcut::unregisterAll() {
    m_bound = false;
}

void PortalGlobalShortcut::onResponse(const QDBusMessage& message) {
    if (message.path() != m_pendingRequest || message.arguments().size() < 2)
        return;
    const uint code = message.arguments().at(0).toUInt();
    const QVariantMap results =
        qdbus_cast<QVariantMap>(message.arguments().at(1).value<QDBusArgument>());
    m_answer = std::make_pair(code, results);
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
    if (!m_bound || arguments.size() < 2)
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    if (session == m_session && arguments.at(1).toString() == kShortcutId)
        notify(pressed);
}

namespace {

// Tries the portal first; once it is missing or refuses, the native grab
// (which on XWayland sees keys only while an X11 window has focus) and a
// hint about `sivra trigger`, said once.
class SessionShortcut final : public GlobalShortcut {
public:
    SessionShortcut(std::unique_ptr<PortalGlobalShortcut> portal,
                    std::unique_ptr<GlobalShortcut> native)
        : m_portal(std::move(portal)), m_native(std::move(native)) {
        if (m_portal)
            m_portal->setHandler([this](bool pressed) { notify(pressed); });
        m_native->setHandler([this](bool pressed) { notify(pressed); });
    }

    std::optional<QString> registerHotkey(const Hotkey& hotkey) override {
        if (m_portal) {
            if (!m_portal->registerHotkey(hotkey))
                return std::nullopt;
            m_portal.reset();
        }
        if (!m_warned) {
            m_warned = true;
            std::fprintf(stderr,
                         "[SIVRA] no global-shortcuts portal took the hotkey in this Wayland "
                         "session; it works only over X11 windows. Bind `sivra trigger` to a key "
                         "in your desktop's settings (see README).\n");
            std::fflush(stderr);
        }
        return m_native->registerHotkey(hotkey);
    }

    void unregisterAll() override {
        if (m_portal)
            m_portal->unregisterAll();
        m_native->unregisterAll();
    }

private:
    std::unique_ptr<PortalGlobalShortcut> m_portal;
    std::unique_ptr<GlobalShortcut> m_native;
    bool m_warned = false;
};

} // namespace

std::unique_ptr<GlobalShortcut> createSessionShortcut(std::unique_ptr<GlobalShortcut> native) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return native;
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto portal =
        PortalGlobalShortcut::offered(bus) ? std::make_unique<PortalGlobalShortcut>(bus) : nullptr;
    return std::make_unique<SessionShortcut>(std::move(portal), std::move(native));
}

} // namespace sivra::platform
