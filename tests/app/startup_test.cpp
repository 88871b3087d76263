// Start-up registers the hotkey the settings name, once: the default only
// when none is stored, and a failure line only when that key cannot be had.

#include "hotkey_control.h"

#include "sivra/services/key_value_store.h"
#include "sivra/services/user_settings.h"

#include <gtest/gtest.h>

using namespace sivra;
using platform::Hotkey;
using platform::Key;

namespace {

// A grab backend where another program may already hold Ctrl+Shift+D.
class ContestedShortcut : public platform::NullGlobalShortcut {
public:
    // The failure is worked out anew for each call, so an earlier refusal does not stick to a
    // later key. It has to be settled before the base class is called, since that does the
    // registering and the counting.
    void registerHotkey(const Hotkey& hotkey, Done done) override {
        failure.reset();
        if (heldElsewhere && hotkey == kCtrlShiftD)
            failure = QStringLiteral("the key combination is already taken by another program");
        NullGlobalShortcut::registerHotkey(hotkey, std::move(done));
    }

    static constexpr Hotkey kCtrlShiftD{platform::ModControl | platform::ModShift, Key::D};
    bool heldElsewhere = false;
};

// Each case runs the start-up steps in order: fill the store, load the settings, register the
// hotkey they name.
TEST(Startup, RegistersTheStoredHotkeyOnce) {
    struct Case {
        const char* name;
        std::optional<QString> stored; // none: nothing stored
        bool heldElsewhere;
        Hotkey expected;
        bool failureLine;
    };
    const Hotkey altF5{platform::ModAlt, Key::F5};
    const Hotkey ctrlShiftD = ContestedShortcut::kCtrlShiftD;
    // The last row matters most: Ctrl+Shift+D is held, yet no failure line is expected. Code that
    // tried the default before the stored Alt+F5 would print one.
    const Case cases[] = {
        {"none, free", std::nullopt, false, ctrlShiftD, false},
        {"none, held", std::nullopt, true, ctrlShiftD, true},
        {"default, free", services::kDefaultHotkey, false, ctrlShiftD, false},
        {"default, held", services::kDefaultHotkey, true, ctrlShiftD, true},
        {"Alt+F5, free", QStringLiteral("Alt+F5"), false, altF5, false},
        {"Alt+F5, held", QStringLiteral("Alt+F5"), true, altF5, false},
    };
    for (const Case& c : cases) {
        services::MemoryKeyValueStore store;
        // Without a stored value the store stays empty, and the settings model has to supply the
        // default itself.
        if (c.stored) {
            ASSERT_TRUE(services::saveSettings(store, {true, *c.stored}));
        }
        // A new backend for each case, so registrations counts from zero.
        ContestedShortcut shortcut;
        shortcut.heldElsewhere = c.heldElsewhere;
        QStringList lines;
        app::HotkeyControl hotkeys(shortcut, [&](const QString& line) { lines << line; });

        const services::SettingsModel settings(store);
        hotkeys.registerAtStart(settings.settings().hotkey);

        // One attempt even when it fails: no retry and no second key.
        EXPECT_EQ(shortcut.registrations, 1) << c.name;
        if (c.failureLine) {
            EXPECT_FALSE(shortcut.registered.has_value()) << c.name;
            ASSERT_EQ(lines.size(), 1) << c.name;
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[SIVRA] 全局热键注册失败"))) << c.name;
        } else {
            // Compares an optional with a hotkey, so this also fails when nothing was registered.
            EXPECT_EQ(shortcut.registered, c.expected) << c.name;
            EXPECT_TRUE(lines.isEmpty()) << c.name << ": " << lines.join(u'|').toStdString();
        }
    }
}

} // namespace
