#include "hotkey_control.h"

#include "sivra/services/user_settings.h"

#include <gtest/gtest.h>

using namespace sivra::app;
using namespace sivra::platform;

namespace {

const Hotkey kCtrlShiftD{ModControl | ModShift, Key::D};

class HotkeyControlTest : public ::testing::Test {
protected:
    std::optional<QString> set(const QString& accelerator) {
        std::optional<std::optional<QString>> answer;
        m_control.setHotkey(accelerator,
                            [&](const std::optional<QString>& error) { answer = error; });
        EXPECT_TRUE(answer.has_value()) << "a grab answers at once";
        return answer.value_or(QStringLiteral("no answer"));
    }

    NullGlobalShortcut m_shortcut;
    QStringList m_lines;
    HotkeyControl m_control{m_shortcut, [this](const QString& line) { m_lines << line; }};
};

TEST_F(HotkeyControlTest, SetHotkeyFollowsTheRegistrationRules) {
    m_control.registerAtStart(sivra::services::kDefaultHotkey);
    ASSERT_EQ(m_shortcut.registered, kCtrlShiftD);

    // A text that does not parse keeps the current hotkey.
    EXPECT_EQ(set(QStringLiteral("Shift+D+Alt")), QStringLiteral("无法解析热键"));
    EXPECT_EQ(m_shortcut.registered, kCtrlShiftD);

    // A parsed one replaces it; re-registering the same one works too.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(set(QStringLiteral("Alt+Space")), std::nullopt);
        EXPECT_EQ(m_shortcut.registered, (Hotkey{ModAlt, Key::Space}));
    }

    // A refusal leaves no hotkey at all, and reports the system's reason.
    m_shortcut.failure = QStringLiteral("taken by another program");
    EXPECT_EQ(set(QStringLiteral("F5")), QStringLiteral("taken by another program"));
    EXPECT_FALSE(m_shortcut.registered.has_value());
    EXPECT_TRUE(m_lines.isEmpty()) << "the recorder's failures are the popup's to show";
}

// A stored text that does not parse falls back to the default, and says
// so in one short line that never carries control characters.
TEST(HotkeyControl, AStoredTextThatDoesNotParseIsSaidAndFallsBack) {
    const QString hostile[] = {
        QStringLiteral("not an accelerator"),
        QStringLiteral("Ctrl+Shift+"),
        QStringLiteral("+++"),
        QStringLiteral("Ctrl+").repeated(10000),
        QStringLiteral("Ctrl+\u0000D"),
    };
    for (const QString& stored : hostile) {
        NullGlobalShortcut shortcut;
        QStringList lines;
        HotkeyControl control(shortcut, [&](const QString& line) { lines << line; });
        control.registerAtStart(stored);
        EXPECT_EQ(shortcut.registered, kCtrlShiftD);
        EXPECT_EQ(shortcut.registrations, 1);
        ASSERT_EQ(lines.size(), 1) << stored.left(20).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[SIVRA] 存储的热键无法解析")));
        EXPECT_LT(lines[0].size(), 100);
        EXPECT_FALSE(lines[0].contains(QChar(0)));
    }
}

// A backend that works only in part says so once, however often the hotkey
// is registered.
TEST(HotkeyControl, ALimitationIsSaidOnce) {
    NullGlobalShortcut shortcut;
    shortcut.limitationText = QStringLiteral("only over X11 windows");
    QStringList lines;
    HotkeyControl control(shortcut, [&](const QString& line) { lines << line; });
    control.registerAtStart(QStringLiteral("Alt+F5"));
    control.setHotkey(QStringLiteral("Alt+F6"), [](const std::optional<QString>&) {});
    EXPECT_EQ(lines, QStringList{QStringLiteral("[SIVRA] only over X11 windows")});
}

} // namespace

namespace {

// The region's hotkey: none until stored, a stored one that does not parse
// is said and left off, an empty one takes it away, and the lookup's key
// is never touched.
TEST(HotkeyControl, TheRegionHotkeyIsItsOwn) {
    NullGlobalShortcut lookup;
    NullGlobalShortcut region;
    QStringList lines;
    HotkeyControl control(lookup, [&](const QString& line) { lines << line; });
    control.setRegionShortcut(&region);
    control.registerAtStart(sivra::services::kDefaultHotkey);

    control.registerRegionAtStart(QString());
    EXPECT_EQ(region.registrations, 0) << "unset by default";
    control.registerRegionAtStart(QStringLiteral("Ctrl+Nope"));
    EXPECT_EQ(region.registrations, 0);
    ASSERT_EQ(lines.size(), 1);
    control.registerRegionAtStart(QStringLiteral("CmdOrCtrl+Alt+R"));
    EXPECT_EQ(region.registered, (Hotkey{ModControl | ModAlt, Key::R}));

    std::optional<std::optional<QString>> answer;
    control.setRegionHotkey(QString(),
                            [&](const std::optional<QString>& error) { answer = error; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_FALSE(region.registered) << "an empty accelerator takes it away";
    control.setRegionHotkey(QStringLiteral("F8"),
                            [&](const std::optional<QString>& error) { answer = error; });
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_EQ(region.registered, (Hotkey{0, Key::F8}));
    EXPECT_EQ(lookup.registered, kCtrlShiftD) << "the lookup's key stays";
    EXPECT_EQ(lookup.registrations, 1);
}

} // namespace
