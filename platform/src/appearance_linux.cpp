/*
 * Answers two questions about a Linux desktop, whether a compositor runs and whether the user
 * prefers dark colours, and reports when either may have changed. The compositor side asks the X
 * server who owns the compositor selection; the colour side asks the settings portal over D-Bus.
 * Each watch function returns false when it cannot deliver events, and AppearanceWatcher then
 * polls. The callbacks carry no new state: they only tell the receiver to read it again. Filter,
 * relay and pending call are tied to the context object, so they end with it.
 */
#include "sivra/platform/appearance.h"

#include "portal_names.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <QAbstractNativeEventFilter>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace sivra::platform {
namespace {

// Settings.Read wraps the value in a variant, older portals in two.
QVariant unwrap(QVariant value) {
    // Peels one wrapper per pass and stops at the first value that is not a QDBusVariant, so a
    // number wrapped once or twice comes out the same and a bare one is returned as it is.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// The connection is borrowed from Qt and must not be closed here.
struct X11Handles {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t compositorSelection = XCB_NONE;
};

// The compositor's selection of the default screen, _NET_WM_CM_S<n>.
std::optional<X11Handles> x11Handles() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const int screen = DefaultScreen(x11->display());
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The third argument of xcb_intern_atom, 0, creates the atom if nobody has yet, so the
    // selection can be watched before any compositor has started.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return std::nullopt;
    X11Handles handles{connection, XCB_NONE, atom->atom};
    std::free(atom);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // XCB offers no access by index, so the iterator is stepped to the default screen: for screen
    // 1 it advances once. Running out of screens leaves rem at 0, which is checked before data is
    // read.
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    if (roots.rem == 0)
        return std::nullopt;
    handles.root = roots.data->root;
    return handles;
}

// XFixes tells when the selection changes owner: a compositor that starts
// takes it, one that stops or dies lets it go.
class SelectionOwnerFilter final : public QAbstractNativeEventFilter {
public:
    SelectionOwnerFilter(uint8_t notifyEvent, std::function<void()> changed)
        : m_notifyEvent(notifyEvent), m_changed(std::move(changed)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client and is masked off before comparing: 215
        // & ~128 gives 87. The selection named in the event is not looked at, so the callback must
        // re-read the owner; AppearanceWatcher::update drops an unchanged result.
        if ((event->response_type & ~0x80) == m_notifyEvent)
            m_changed();
        // False lets Qt and the other filters see the event too.
        return false;
    }

private:
    uint8_t m_notifyEvent;
    std::function<void()> m_changed;
};

} // namespace

// The portal's SettingChanged signal, relayed to a function.
class SettingChangedRelay : public QObject {
    Q_OBJECT
public:
    SettingChangedRelay(QObject* parent, std::function<void()> changed)
        : QObject(parent), m_changed(std::move(changed)) {}

public Q_SLOTS:
    // The arguments are namespace, key and value. The signal fires for every setting, so the first
    // two are compared; the value is left alone because the receiver reads the preference anew.
    void settingChanged(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 2 &&
            arguments.at(0).toString() == QLatin1String("org.freedesktop.appearance") &&
            arguments.at(1).toString() == QLatin1String("color-scheme"))
            m_changed();
    }

private:
    std::function<void()> m_changed;
};

bool watchCompositor(QObject* context, std::function<void()> changed) {
    const auto x11 = x11Handles();
    if (!x11)
        return false;
    // This reply belongs to XCB's cache and must not be freed, unlike the version reply below.
    const xcb_query_extension_reply_t* xfixes =
        xcb_get_extension_data(x11->connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return false;
    // XFixes answers nothing before its version has been asked.
    std::free(xcb_xfixes_query_version_reply(
        x11->connection, xcb_xfixes_query_version(x11->connection, 5, 0), nullptr));
    // Three events are needed: a new owner, the owner's window destroyed, and the owner's
    // connection closed. The last two cover a compositor that crashes without giving the selection
    // up.
    xcb_xfixes_select_selection_input(x11->connection, x11->root, x11->compositorSelection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // The request has no reply to wait for, so without a flush it could stay in the output buffer.
    xcb_flush(x11->connection);
    // The server assigns extension event numbers at run time, so the code is the extension's base
    // plus the offset of the notify event.
    auto* filter = new SelectionOwnerFilter(
        uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY), std::move(changed));
    qApp->installNativeEventFilter(filter);
    // The filter is no QObject and has no parent, so the context's destruction removes and deletes
    // it. The application object may already be gone by then, hence the check.
    QObject::connect(context, &QObject::destroyed, [filter] {
        if (qApp)
            qApp->removeNativeEventFilter(filter);
        delete filter;
    });
    return true;
}

// False without a session bus or when the subscription fails. The relay is a child of the context,
// and Qt drops the subscription when the relay is destroyed.
bool watchColourScheme(QObject* context, std::function<void()> changed) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto* relay = new SettingChangedRelay(context, std::move(changed));
    return bus.connect(kPortalService, kPortalPath,
                       QStringLiteral("org.freedesktop.portal.Settings"),
                       QStringLiteral("SettingChanged"), relay, SLOT(settingChanged(QDBusMessage)));
}

// Answers true wherever the question cannot be put to an X server, native Wayland included. Once
// the selection can be queried, no owner or no reply means false.
bool compositorRunning() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(x11->display()));
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return true;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return running;
}

// Calls back with 1 for dark, 0 for light and -1 when no answer can be had. Without a bus the
// callback runs before this function returns; otherwise it runs later from the event loop, and not
// at all if the context is destroyed first.
void readColourSchemePreference(QObject* context, std::function<void(int)> answer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer(-1);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"),
        QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The call does not block, and a portal that stays silent for 1000 ms ends as an error reply,
    // which becomes -1 below.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 1000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answer = std::move(answer)] {
                         // The watcher is still emitting its signal here, so it may only be
                         // deleted once control is back in the event loop.
                         watcher->deleteLater();
                         const QDBusMessage reply = watcher->reply();
                         if (reply.type() != QDBusMessage::ReplyMessage ||
                             reply.arguments().isEmpty()) {
                             answer(-1);
                             return;
                         }
                         // 1 prefers dark; 0 (no preference) and 2 (light) are light.
                         answer(unwrap(reply.arguments().first()).toUInt() == 1 ? 1 : 0);
                     });
}

} // namespace sivra::platform

#include "appearance_linux.moc"
