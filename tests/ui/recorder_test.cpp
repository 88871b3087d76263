/*
 * Checks how a key press becomes the text of a hotkey. The first test feeds ready-made KeyStroke
 * values to acceleratorFromKeyEvent; the second builds QKeyEvents and sends them through
 * keyStrokeOf first, so it covers the whole path from event to accelerator. Where no usable
 * combination results, the answer is nullopt, not a partial text.
 */
#include "sivra/ui/hotkey_recorder.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace sivra::ui;
using sivra::platform::Key;

namespace {

TEST(Recorder, AcceleratorFromKeyStroke) {
    struct Case {
        KeyStroke stroke;
        std::optional<QString> accelerator;
    };
    // The first two flags both yield CmdOrCtrl, the third Shift and the fourth Alt. With both of
    // the first two set, as in the F12 row, CmdOrCtrl is still written once. F5 passes with Shift
    // alone, while D without modifiers gives nothing.
    const Case cases[] = {
        {{true, false, true, false, Key::D}, QStringLiteral("CmdOrCtrl+Shift+D")},
        {{false, true, false, true, Key::Space}, QStringLiteral("CmdOrCtrl+Alt+Space")},
        {{false, false, true, false, Key::F5}, QStringLiteral("Shift+F5")},
        {{true, false, true, false, Key::Digit7}, QStringLiteral("CmdOrCtrl+Shift+7")},
        {{true, true, true, true, Key::F12}, QStringLiteral("CmdOrCtrl+Shift+Alt+F12")},
        {{false, true, true, false, Key::K}, QStringLiteral("CmdOrCtrl+Shift+K")},
        {{true, false, true, false, Key::K}, QStringLiteral("CmdOrCtrl+Shift+K")},
        {{false, false, false, false, Key::D}, std::nullopt},
        {{true, false, false, false, std::nullopt}, std::nullopt},
        {{true, false, false, false, Key::ArrowLeft}, std::nullopt},
        {{true, false, false, false, Key::Numpad7}, std::nullopt},
        {{true, false, false, false, Key::Enter}, std::nullopt},
        {{true, false, false, false, Key::Comma}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acceleratorFromKeyEvent(c.stroke), c.accelerator)
            << c.accelerator.value_or(QStringLiteral("none")).toStdString();
}

TEST(Recorder, ReadsThePhysicalKeyNotTheCharacter) {
    // AZERTY: the key labelled A sits where a US keyboard has Q (X key code
    // 24, evdev 16 + 8) and types "a".
    QKeyEvent azertyA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, 24, 0, 0,
                      QStringLiteral("a"));
    EXPECT_EQ(acceleratorFromKeyEvent(keyStrokeOf(azertyA)), QStringLiteral("CmdOrCtrl+Q"));
    // Shift+7 types "&" on US layouts; the key is still 7 (X key code 16).
    QKeyEvent shifted7(QEvent::KeyPress, Qt::Key_Ampersand, Qt::ControlModifier | Qt::ShiftModifier,
                       16, 0, 0, QStringLiteral("&"));
    EXPECT_EQ(acceleratorFromKeyEvent(keyStrokeOf(shifted7)), QStringLiteral("CmdOrCtrl+Shift+7"));
    // Scan code 0 names no physical key. Qt::Key_D with Ctrl must not serve as a fallback, so the
    // result is nullopt.
    QKeyEvent unknown(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, 0, 0, 0);
    EXPECT_EQ(acceleratorFromKeyEvent(keyStrokeOf(unknown)), std::nullopt);
}

} // namespace
