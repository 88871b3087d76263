/*
 * Checks how accelerator texts become a modifier mask and a key, and how they are shown to the
 * user. Parsing and display both take a CommandKey, which decides what CmdOrCtrl stands for, so
 * the behaviour of either platform can be tested on any machine. The accepted and rejected texts
 * together pin down the grammar.
 */
#include "sivra/platform/hotkey.h"

#include <gtest/gtest.h>

using namespace sivra::platform;

namespace {

struct Accepted {
    const char* text;
    std::uint8_t modifiers;
    Key key;
};

TEST(ParseAccelerator, AcceptsTheGrammar) {
    // Names match in any case, spaces around "+" are allowed, and a key may stand alone. Modifiers
    // are a bit mask, so repeats and aliases collapse: "Shift+Shift+Alt+Option+KeyQ" gives just
    // ModShift | ModAlt.
    const Accepted cases[] = {
        {"CmdOrCtrl+Shift+D", ModControl | ModShift, Key::D},
        {"cmdorctrl + shift + d", ModControl | ModShift, Key::D},
        {"CmdOrCtrl+Alt+Space", ModControl | ModAlt, Key::Space},
        {"Shift+F5", ModShift, Key::F5},
        {"CmdOrCtrl+Shift+7", ModControl | ModShift, Key::Digit7},
        {"F5", 0, Key::F5},
        {"f24", 0, Key::F24},
        {"q", 0, Key::Q},
        {"Shift+Shift+Alt+Option+KeyQ", ModShift | ModAlt, Key::Q},
        {"Super+Digit0", ModMeta, Key::Digit0},
        {"Command+Esc", ModMeta, Key::Escape},
        {"Control+Escape", ModControl, Key::Escape},
        {"CommandOrControl+ArrowUp", ModControl, Key::ArrowUp},
        {"Alt+`", ModAlt, Key::Backquote},
        {"Alt+\\", ModAlt, Key::Backslash},
        {"Alt+]", ModAlt, Key::BracketRight},
        {"Ctrl+NumpadAdd", ModControl, Key::NumpadAdd},
        {"Ctrl+NumPlus", ModControl, Key::NumpadAdd},
        {"Ctrl+Num7", ModControl, Key::Numpad7},
        {"Ctrl+numpad0", ModControl, Key::Numpad0},
        {"Alt+PauseBreak", ModAlt, Key::Pause},
        {"Shift+MediaTrackPrev", ModShift, Key::MediaTrackPrevious},
        {"Ctrl+AudioVolumeMute", ModControl, Key::AudioVolumeMute},
    };
    for (const auto& c : cases) {
        auto hotkey = parseAccelerator(c.text, CommandKey::IsControl);
        // ASSERT, because the next lines dereference the optional.
        ASSERT_TRUE(hotkey) << c.text;
        EXPECT_EQ(hotkey->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(hotkey->key, c.key) << c.text;
    }
}

TEST(ParseAccelerator, RejectsInvalidTexts) {
    // The key comes last and exactly once, so "Shift+D+Alt" and a bare "Shift" fail. Function keys
    // run from F1 to F24 without leading zeros, and a space before a lone key is not forgiven.
    for (const char* text :
         {"Shift+D+Alt", "CmdOrCtrl++D", "CmdOrCtrl+Shift", "CmdOrCtrl+F25", "", "+", "+D", "D+",
          "Shift+", " D", "Shift+F0", "Shift+F05", "Hyper+D", "Ctrl+KeyAA", "Ctrl+Digit10",
          "Ctrl+Num10", "Ctrl+é", "Ctrl+D E", "Shift"}) {
        EXPECT_FALSE(parseAccelerator(text, CommandKey::IsControl)) << '"' << text << '"';
    }
}

TEST(ParseAccelerator, CmdOrCtrlFollowsThePlatform) {
    EXPECT_EQ(parseAccelerator("CmdOrCtrl+Shift+D", CommandKey::IsMeta),
              (Hotkey{ModMeta | ModShift, Key::D}));
    EXPECT_EQ(parseAccelerator("CmdOrCtrl+Shift+D", CommandKey::IsControl),
              (Hotkey{ModControl | ModShift, Key::D}));
}

TEST(HotkeyDisplay, UsesThePlatformsForm) {
    struct Case {
        const char* accelerator;
        const char* mac;
        const char* other;
    };
    // CmdOrCtrl turns into ⌘ on the Mac, but an explicit Control stays ⌃; elsewhere both read
    // "Ctrl". The Mac form joins its symbols without "+".
    const Case cases[] = {
        {"CmdOrCtrl+Shift+D", "⌘⇧D", "Ctrl+Shift+D"},
        {"CmdOrCtrl+Alt+Space", "⌘⌥Space", "Ctrl+Alt+Space"},
        {"Shift+F5", "⇧F5", "Shift+F5"},
        {"Control+Shift+K", "⌃⇧K", "Ctrl+Shift+K"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hotkeyDisplay(c.accelerator, CommandKey::IsMeta), c.mac) << c.accelerator;
        EXPECT_EQ(hotkeyDisplay(c.accelerator, CommandKey::IsControl), c.other) << c.accelerator;
    }
}

} // namespace
