// The X11 hotkey backend against a real X server (run under Xvfb by
// tests/e2e/run_under_x.sh); skipped without one.

#include "sivra/platform/global_shortcut.h"

#include "wait_until.h"

#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

using namespace sivra::platform;
using sivra::testing::waitUntil;

namespace {

class X11ShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        m_shortcut = createGlobalShortcut();
        m_shortcut->setHandler([this](bool pressed) { m_events.push_back(pressed); });
    }

    // Returns void because ASSERT_EQ needs that. A failure ends only this helper, and the calling
    // test goes on. The call blocks until xdotool exits.
    static void xdotool(const QStringList& arguments) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
            << arguments.join(u' ').toStdString();
    }

    // Presses and releases `keys` and returns what the handler saw.
    std::vector<bool> tap(const QString& keys) {
        m_events.clear();
        xdotool({QStringLiteral("key"), keys});
        // Two events, a press and a release, end the wait early. A combination that must not fire
        // uses up the whole 1500 ms before the empty list is returned.
        waitUntil([this] { return m_events.size() >= 2; }, 1500);
        return m_events;
    }

    // A key grab answers before the call returns.
    std::optional<QString> registerHotkey(const Hotkey& hotkey) {
        // The outer optional says whether the callback ran, the inner one holds the error and is
        // empty on success. If the callback never ran, a made-up error text is returned, so
        // silence can't pass for success.
        std::optional<std::optional<QString>> answer;
        m_shortcut->registerHotkey(hotkey,
                                   [&](const std::optional<QString>& error) { answer = error; });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(QStringLiteral("no answer"));
    }

    std::unique_ptr<GlobalShortcut> m_shortcut;
    std::vector<bool> m_events;
};

const std::vector<bool> kPressRelease{true, false};
const Hotkey kCtrlShiftD{ModControl | ModShift, Key::D};

TEST_F(X11ShortcutTest, ReportsPressAndReleaseOfTheGrabbedCombination) {
    ASSERT_EQ(registerHotkey(kCtrlShiftD), std::nullopt);
    EXPECT_EQ(tap(QStringLiteral("ctrl+shift+d")), kPressRelease);
    // One modifier too few, then one too many: neither may fire.
    EXPECT_TRUE(tap(QStringLiteral("ctrl+d")).empty());
    EXPECT_TRUE(tap(QStringLiteral("ctrl+shift+alt+d")).empty());
}

TEST_F(X11ShortcutTest, WorksWithLockModifiersOn) {
    ASSERT_EQ(registerHotkey(kCtrlShiftD), std::nullopt);
    // X counts Num Lock and Caps Lock among the modifiers a key grab must match, so a grab for
    // Ctrl+Shift+D alone misses the key while a lock is on.
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        xdotool({QStringLiteral("key"), QString::fromUtf8(lock)});
        EXPECT_EQ(tap(QStringLiteral("ctrl+shift+d")), kPressRelease) << lock;
        // A second press switches the lock off again, or the next round would run with both on.
        xdotool({QStringLiteral("key"), QString::fromUtf8(lock)});
    }
}

TEST_F(X11ShortcutTest, ReRegisteringMovesTheTrigger) {
    ASSERT_EQ(registerHotkey(kCtrlShiftD), std::nullopt);
    ASSERT_EQ(registerHotkey(*parseAccelerator("Alt+F5")), std::nullopt);
    EXPECT_TRUE(tap(QStringLiteral("ctrl+shift+d")).empty());
    EXPECT_EQ(tap(QStringLiteral("alt+F5")), kPressRelease);
    m_shortcut->unregisterAll();
    EXPECT_TRUE(tap(QStringLiteral("alt+F5")).empty());
}

TEST_F(X11ShortcutTest, HeldKeyIsOnePress) {
    ASSERT_EQ(registerHotkey(*parseAccelerator("CmdOrCtrl+Alt+Space")), std::nullopt);
    m_events.clear();
    // Down and up are sent apart so that the key stays held. Auto-repeat that reached the handler
    // would add events and break the comparison at the end.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+space")});
    waitUntil([] { return false; }, 1000); // long enough for auto-repeat
    xdotool({QStringLiteral("keyup"), QStringLiteral("space"), QStringLiteral("alt"),
             QStringLiteral("ctrl")});
    waitUntil([this] { return m_events.size() >= 2; }, 1000);
    EXPECT_EQ(m_events, kPressRelease);
}

TEST_F(X11ShortcutTest, CombinationHeldByAnotherClientFails) {
    QProcess other;
    // The rival must be another X client, as a client may grab its own combination twice. Its
    // first output is taken as the sign that it is ready.
    other.start(QStringLiteral(SIVRA_XHELPER), {QStringLiteral("grab")});
    ASSERT_TRUE(other.waitForReadyRead(5000));
    auto error = registerHotkey(kCtrlShiftD);
    // The server drops a client's grabs when its connection closes, so the helper has to be gone
    // before the retry below.
    other.kill();
    other.waitForFinished();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("taken"))) << error->toStdString();
    // Nothing is left grabbed after the failure, and a retry now succeeds.
    EXPECT_EQ(registerHotkey(kCtrlShiftD), std::nullopt);
    EXPECT_EQ(tap(QStringLiteral("ctrl+shift+d")), kPressRelease);
}

} // namespace
