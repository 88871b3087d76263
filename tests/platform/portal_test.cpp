// The hotkey through the global-shortcuts portal, against a fake portal on
// a private session bus (the suite runs under dbus-run-session).

#include "../../platform/src/backends.h"
#include "../../platform/src/portal_shortcut.h"
#include "sivra/platform/appearance.h"

#include "wait_until.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sivra::platform;
using sivra::testing::waitUntil;

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Handed out for every CreateSession, and named again in the key signals.
const QString kSession = QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/sivra");

// Answers CreateSession and BindShortcuts through Request objects, as the
// real portal does, and records what it was asked to bind.
class FakePortal : public QDBusVirtualObject {
public:
    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // No introspection data: calls are answered in handleMessage, whatever this says.
    QString introspect(const QString&) const override { return {}; }

    // Returning false makes Qt answer with an error, which is how a missing interface looks to the
    // caller. The order matters: Registry and Properties are told apart by interface, the rest by
    // member name. Calls are recorded before that, so refused ones are listed too.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        calls << member;
        if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry")) {
            if (!registry)
                return false; // as Debian 12's portal: no such interface
            registeredAs << message.arguments().value(0).toString();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            if (!offered)
                return false;
            // The same value for any property asked for; an answer at all is what shows that the
            // portal is there.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
            return true;
        }
        if (member == QLatin1String("CreateSession")) {
            sessionOptions = qdbus_cast<QVariantMap>(message.arguments().at(0));
            answer(message, 0, {{QStringLiteral("session_handle"), kSession}});
            return true;
        }
        if (member == QLatin1String("BindShortcuts")) {
            const QDBusArgument shortcuts = message.arguments().at(1).value<QDBusArgument>();
            // Only the latest BindShortcuts call is kept, so a test that binds twice sees the
            // second binding.
            bound.clear();
            // The argument is an array of (id, properties) structures and has to be unpacked in
            // just that order.
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> id >> properties;
                shortcuts.endStructure();
                bound.append({id, properties});
            }
            shortcuts.endArray();
            boundSession = message.arguments().at(0).value<QDBusObjectPath>().path();
            // Code 0 is success; anything else tells the client that its request failed.
            // CreateSession succeeds even when refuse is set, so the refusal shows up at the
            // binding step.
            answer(message, refuse ? 1 : 0, {});
            return true;
        }
        return false;
    }

    // Sends a key signal laid out as the portal does: session, shortcut id, timestamp, options.
    // The explicit type of the number matters, as D-Bus signatures tell integer widths apart.
    void emitKey(const char* name, const QString& id = QStringLiteral("sivra-lookup"),
                 const QVariantMap& options = {}) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QLatin1String(name));
        signal << QVariant::fromValue(QDBusObjectPath(kSession)) << id << qulonglong(42) << options;
        m_bus.send(signal);
    }

    bool offered = true;
    bool refuse = false;
    bool registry = false; // offers org.freedesktop.host.portal.Registry
    QStringList calls;
    QStringList registeredAs;
    bool silent = false; // replies to calls, never sends the Response
    QVariantMap sessionOptions;
    QString boundSession;
    QList<QPair<QString, QVariantMap>> bound;

private:
    // Answers in two steps. The method reply carries only the path of a Request object; the
    // outcome follows as a Response signal from that path. Counting up gives each request its own
    // path, so the answers to two calls cannot be confused.
    void answer(const QDBusMessage& call, uint code, const QVariantMap& results) {
        const QString request =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1").arg(++m_requests);
        m_bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (silent)
            return;
        // The delay lets the client take in the reply before the signal comes. The timer runs on
        // the portal's thread, and everything is captured by value because answer() has returned
        // by then.
        QTimer::singleShot(20, [this, request, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"));
            response << code << results;
            m_bus.send(response);
        });
    }

    QDBusConnection m_bus;
    int m_requests = 0;
};

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // After a skip TearDown still runs, which is why it checks m_fakeBus.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (dbus-run-session)";
        // A connection of its own makes the fake a separate peer on the bus, apart from the
        // client's sessionBus().
        m_fakeBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake")));
        // Its own thread, as the real portal is its own process: the client
        // blocks on its calls.
        m_portal = std::make_unique<FakePortal>(*m_fakeBus);
        m_portal->moveToThread(&m_thread);
        m_thread.start();
        // The object comes before the service name, so whoever sees the name finds the object
        // already answering.
        ASSERT_TRUE(m_fakeBus->registerVirtualObject(kPath, m_portal.get()));
        ASSERT_TRUE(m_fakeBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    void TearDown() override {
        // The thread must have ended before the portal object is taken down, or a call could still
        // be running in it.
        m_thread.quit();
        m_thread.wait();
        if (m_fakeBus) {
            m_fakeBus->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            m_fakeBus->unregisterObject(kPath);
            QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
        }
    }

    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_fakeBus;
    std::unique_ptr<FakePortal> m_portal;
};

// Registers and waits for the answer, which comes from the event loop.
std::optional<QString> registered(GlobalShortcut& shortcut, const Hotkey& hotkey) {
    // The outer optional says whether an answer came, the inner one holds the error, if any.
    // Success is therefore an outer value with an empty inner one.
    std::optional<std::optional<QString>> answer;
    shortcut.registerHotkey(hotkey, [&](const std::optional<QString>& error) { answer = error; });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 5000));
    // A missing answer turns into an error text, so it cannot pass for success.
    return answer.value_or(QStringLiteral("no answer"));
}

TEST_F(PortalTest, BindsTheHotkeyAndReportsPressAndRelease) {
    ASSERT_TRUE(PortalGlobalShortcut::offered(QDBusConnection::sessionBus()));
    PortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), lookupShortcut(), 5000);
    std::vector<bool> events;
    shortcut.setHandler([&](bool pressed) { events.push_back(pressed); });
    EXPECT_EQ(registered(shortcut, {ModControl | ModShift, Key::D}), std::nullopt);

    // The options of CreateSession, as the fake saw them.
    EXPECT_EQ(m_portal->sessionOptions.value(QStringLiteral("session_handle_token")).toString(),
              QStringLiteral("sivra"))
        << "the same token every run";
    EXPECT_EQ(m_portal->boundSession, kSession);
    ASSERT_EQ(m_portal->bound.size(), 1);
    EXPECT_EQ(m_portal->bound[0].first, QStringLiteral("sivra-lookup"));
    EXPECT_EQ(m_portal->bound[0].second.value(QStringLiteral("preferred_trigger")).toString(),
              QStringLiteral("CTRL+SHIFT+d"));
    EXPECT_FALSE(
        m_portal->bound[0].second.value(QStringLiteral("description")).toString().isEmpty());

    m_portal->emitKey("Activated");
    // A foreign id must not reach the handler. Signals from one sender arrive in order, so if this
    // one got through, the events would begin true, true and the comparison would fail.
    m_portal->emitKey("Activated", QStringLiteral("someone-else"));
    m_portal->emitKey("Deactivated");
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }, 3000));
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

// A newer portal names the host program by what it registered: once per
// process and bus, before the first call; a portal without the interface
// changes nothing.
TEST_F(PortalTest, RegistersTheApplicationBeforeItsFirstCall) {
    // Set for the whole application; this is the name the portal is expected to receive.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrun.sivradesktop"));
    for (const bool offered : {true, false}) {
        const QString name = offered ? QStringLiteral("with-registry") : QStringLiteral("without");
        // A new connection for each pass, because registration happens once per bus and a reused
        // one would not register again.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        m_portal->registry = offered;
        m_portal->calls.clear();
        {
            // The inner scope destroys both shortcuts before their connection is closed.
            PortalGlobalShortcut lookup(bus, lookupShortcut(), 5000);
            EXPECT_EQ(registered(lookup, {ModControl | ModShift, Key::D}), std::nullopt)
                << name.toStdString();
            PortalGlobalShortcut region(bus, regionShortcut(), 5000);
            EXPECT_EQ(registered(region, {ModControl | ModAlt, Key::R}), std::nullopt)
                << name.toStdString();
        }
        // Guards the two at() calls below.
        ASSERT_GE(m_portal->calls.size(), 2) << name.toStdString();
        EXPECT_EQ(m_portal->calls.at(0), QStringLiteral("Register")) << name.toStdString();
        EXPECT_EQ(m_portal->calls.at(1), QStringLiteral("CreateSession")) << name.toStdString();
        // Two shortcuts share the bus, yet there is one call. In the second pass the call is
        // refused but still counted, since the fake records it first.
        EXPECT_EQ(m_portal->calls.count(QStringLiteral("Register")), 1) << "once per process";
        QDBusConnection::disconnectFromBus(name);
    }
    // One entry after both passes: the refused call never gets as far as this list.
    EXPECT_EQ(m_portal->registeredAs, QStringList{QStringLiteral("com.kestrun.sivradesktop")});
}

// Each hotkey has its own id and its own session, so the desktop lists
// and remembers them apart.
TEST_F(PortalTest, TheRegionsHotkeyHasItsOwnIdAndSession) {
    PortalGlobalShortcut region(QDBusConnection::sessionBus(), regionShortcut(), 5000);
    EXPECT_EQ(registered(region, {ModControl | ModAlt, Key::R}), std::nullopt);
    EXPECT_EQ(m_portal->sessionOptions.value(QStringLiteral("session_handle_token")).toString(),
              QStringLiteral("sivra_region"));
    ASSERT_EQ(m_portal->bound.size(), 1);
    EXPECT_EQ(m_portal->bound[0].first, QStringLiteral("sivra-region"));
}

// The activation token a newer portal gives with a press is kept for the
// window that press brings forward, once.
TEST_F(PortalTest, APressesActivationTokenIsKeptForTheWindow) {
    PortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), lookupShortcut(), 5000);
    QStringList tokens;
    // The token is taken inside the handler, as the press is reported; releases leave it alone.
    shortcut.setHandler([&](bool pressed) {
        if (pressed)
            tokens << shortcut.takeActivationToken();
    });
    ASSERT_EQ(registered(shortcut, {ModControl | ModShift, Key::D}), std::nullopt);
    m_portal->emitKey("Activated", QStringLiteral("sivra-lookup"),
                      {{QStringLiteral("activation_token"), QStringLiteral("token-1")}});
    // A press without a token: it has to yield an empty string, not the token of the press before.
    m_portal->emitKey("Activated");
    ASSERT_TRUE(waitUntil([&] { return tokens.size() >= 2; }, 3000));
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("token-1"), QString()}));
    EXPECT_EQ(shortcut.takeActivationToken(), QString()) << "taken once";
}

TEST_F(PortalTest, SetHotkeyRebindsThroughThePortal) {
    PortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), lookupShortcut(), 5000);
    ASSERT_EQ(registered(shortcut, {ModControl | ModShift, Key::D}), std::nullopt);
    // Lets go of the first binding, so the second goes through the portal as a new request.
    shortcut.unregisterAll();
    EXPECT_EQ(registered(shortcut, {ModAlt | ModMeta, Key::F5}), std::nullopt);
    ASSERT_EQ(m_portal->bound.size(), 1);
    // Only letters are lower-cased in a trigger, so F5 keeps its capital. ModMeta is written as
    // LOGO.
    EXPECT_EQ(m_portal->bound[0].second.value(QStringLiteral("preferred_trigger")).toString(),
              QStringLiteral("ALT+LOGO+F5"));
}

TEST_F(PortalTest, ARefusalIsAnError) {
    m_portal->refuse = true;
    PortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), lookupShortcut(), 5000);
    EXPECT_EQ(registered(shortcut, {ModControl | ModShift, Key::D}),
              QStringLiteral("the desktop refused the shortcut"));
}

// The answer comes through the Response signal while the event loop runs
// on: registering returns at once, and nothing queued before the call runs
// inside it (a nested loop would run it, and a `sivra trigger` with it).
TEST_F(PortalTest, TheAnswerArrivesWithoutANestedEventLoop) {
    PortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), lookupShortcut(), 5000);
    bool timerFired = false;
    // Already due when registerHotkey is called, so any event loop run inside that call would fire
    // it.
    QTimer::singleShot(0, [&] { timerFired = true; });
    std::optional<std::optional<QString>> answer;
    shortcut.registerHotkey({ModControl | ModShift, Key::D},
                            [&](const std::optional<QString>& error) { answer = error; });
    EXPECT_FALSE(timerFired) << "the event loop ran inside the call";
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 5000));
    // Fired during the wait, which shows that the timer was live and the earlier check meant
    // something.
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(PortalTest, ADesktopThatNeverAnswersIsARefusal) {
    PortalGlobalShortcut shortcut(QDBusConnection::sessionBus(), lookupShortcut(), 5000);
    // A binding that works first, so the failure below comes from the silence and not from the
    // setup.
    ASSERT_EQ(registered(shortcut, {ModControl | ModShift, Key::D}), std::nullopt);
    m_portal->silent = true;
    // Its own limit of 200 ms is far below the 5000 ms that registered() waits, so the error comes
    // from the shortcut and not from the helper's "no answer".
    PortalGlobalShortcut impatient(QDBusConnection::sessionBus(), lookupShortcut(), 200);
    EXPECT_EQ(registered(impatient, {ModAlt, Key::F5}),
              QStringLiteral("the desktop's global-shortcuts portal gave no session"));
}

TEST_F(PortalTest, WithoutThePortalItIsNotOffered) {
    // The fake then fails the property call, so the portal looks absent even though its service
    // name is still on the bus.
    m_portal->offered = false;
    EXPECT_FALSE(PortalGlobalShortcut::offered(QDBusConnection::sessionBus()));
}

TEST_F(PortalTest, AWaylandSessionFallsBackToTheGrabWithOneLine) {
    // Makes the session look like a Wayland one; it is unset at the end, as the environment is
    // shared with the tests that follow.
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    // Two roads to the same fallback: a portal that refuses the binding, and one that is not
    // offered at all.
    for (const bool offered : {true, false}) {
        m_portal->refuse = true;
        m_portal->offered = offered;
        auto native = std::make_unique<NullGlobalShortcut>();
        // Ownership moves into the session shortcut, so this pointer is good only as long as that
        // object lives.
        NullGlobalShortcut* grab = native.get();
        auto shortcut = createSessionShortcut(std::move(native), lookupShortcut());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(registered(*shortcut, {ModControl | ModShift, Key::D}), std::nullopt);
        EXPECT_EQ(registered(*shortcut, {ModAlt, Key::F5}), std::nullopt);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the program says it, not here";
        // The grab holds the second hotkey, so registering again after the fallback still gets
        // through to it.
        EXPECT_EQ(grab->registered, (Hotkey{ModAlt, Key::F5}));
        EXPECT_TRUE(shortcut->limitation().contains(QStringLiteral("sivra trigger")));
    }
    // With a working portal the grab must stay untouched and no limitation is reported.
    m_portal->refuse = false;
    m_portal->offered = true;
    auto native = std::make_unique<NullGlobalShortcut>();
    NullGlobalShortcut* grab = native.get();
    auto shortcut = createSessionShortcut(std::move(native), lookupShortcut());
    EXPECT_EQ(registered(*shortcut, {ModControl | ModShift, Key::D}), std::nullopt);
    EXPECT_FALSE(grab->registered.has_value()) << "the portal took it";
    EXPECT_TRUE(shortcut->limitation().isEmpty());
    qunsetenv("WAYLAND_DISPLAY");
}

// The colour scheme is announced by the settings portal's SettingChanged
// signal: the watcher hears it at once, and nothing else.
TEST_F(PortalTest, ColourSchemeChangesAreHeardAsTheyHappen) {
    QObject context;
    int changes = 0;
    ASSERT_TRUE(watchColourScheme(&context, [&] { ++changes; }));
    // Sends a SettingChanged signal with group, key and a value wrapped as a variant. The value is
    // the same each time, so only the names can make a difference.
    auto announce = [&](const char* group, const char* key) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                       QStringLiteral("SettingChanged"));
        signal << QString::fromUtf8(group) << QString::fromUtf8(key)
               << QVariant::fromValue(QDBusVariant(1u));
        m_fakeBus->send(signal);
    };
    announce("org.freedesktop.appearance", "color-scheme");
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    announce("org.gnome.desktop.interface", "font-name");
    // Right group, wrong key: comparing the group alone would count this one.
    announce("org.freedesktop.appearance", "accent-color");
    // Something that should not happen cannot be waited for, so the predicate stays false and the
    // event loop runs for the full 200 ms.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(changes, 1) << "other settings are not the colour scheme";
}

TEST(PortalTrigger, WrittenAsTheShortcutsSpecificationDoes) {
    // Modifiers come out in a fixed order, CTRL, ALT, SHIFT, LOGO. Letters and "space" are lower
    // case, while function keys keep their capital.
    const std::pair<Hotkey, const char*> cases[] = {
        {{ModControl | ModShift, Key::D}, "CTRL+SHIFT+d"},
        {{ModAlt, Key::Space}, "ALT+space"},
        {{ModMeta, Key::Digit1}, "LOGO+1"},
        {{ModControl | ModAlt | ModShift | ModMeta, Key::F12}, "CTRL+ALT+SHIFT+LOGO+F12"},
    };
    for (const auto& [hotkey, trigger] : cases)
        EXPECT_EQ(PortalGlobalShortcut::triggerOf(hotkey), QLatin1String(trigger));
}

} // namespace
