#include "commands.h"
#include "hotkey_control.h"

#include <gtest/gtest.h>

using namespace sivra::app;
using namespace sivra::platform;

namespace {

const Hotkey kCtrlShiftD{ModControl | ModShift, Key::D};

TEST(HotkeyControl, SetHotkeyFollowsTheRegistrationRules) {
    NullGlobalShortcut shortcut;
    HotkeyControl control(shortcut);
    control.registerDefault();
    ASSERT_EQ(shortcut.registered, kCtrlShiftD);

    // A text that does not parse keeps the current hotkey.
    auto unparsed = control.setHotkey(QStringLiteral("Shift+D+Alt"));
    EXPECT_FALSE(unparsed.ok);
    EXPECT_EQ(unparsed.error, QStringLiteral("无法解析热键"));
    EXPECT_EQ(shortcut.registered, kCtrlShiftD);

    // A parsed one replaces it; re-registering the same one works too.
    for (int i = 0; i < 2; ++i) {
        auto changed = control.setHotkey(QStringLiteral("Alt+Space"));
        EXPECT_TRUE(changed.ok);
        EXPECT_TRUE(changed.value.isNull());
        EXPECT_EQ(shortcut.registered, (Hotkey{ModAlt, Key::Space}));
    }

    // A refusal leaves no hotkey at all, and reports the system's reason.
    shortcut.failure = QStringLiteral("taken by another program");
    auto refused = control.setHotkey(QStringLiteral("F5"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("taken by another program"));
    EXPECT_FALSE(shortcut.registered.has_value());
}

TEST(HotkeyControl, DefaultRegistrationFailureIsReportedOnStandardError) {
    NullGlobalShortcut shortcut;
    shortcut.failure = QStringLiteral("grab refused");
    HotkeyControl control(shortcut);
    testing::internal::CaptureStderr();
    control.registerDefault();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[SIVRA] 全局热键注册失败（可能已被占用）: grab refused\n");
    EXPECT_FALSE(shortcut.registered.has_value());
}

TEST(HotkeyControl, SetHotkeyIsACommand) {
    NullGlobalShortcut shortcut;
    HotkeyControl control(shortcut);
    CommandDispatcher dispatcher;
    registerCommands(dispatcher, &control);
    std::optional<sivra::ui::CommandResult> answer;
    ASSERT_TRUE(dispatcher.dispatch(QStringLiteral("set_hotkey"),
                                    {{QStringLiteral("accelerator"), QStringLiteral("Shift+F5")}},
                                    [&](const sivra::ui::CommandResult& r) { answer = r; }));
    ASSERT_TRUE(answer && answer->ok);
    EXPECT_EQ(shortcut.registered, (Hotkey{ModShift, Key::F5}));
}

} // namespace
