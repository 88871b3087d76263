/*
 * Converts between Key values and macOS virtual key codes through one table indexed by the enum's
 * numeric value. Going from Key to code is a single array read, and going back is a linear search
 * over the same table, so the two directions share one source. Positions without a Mac key hold
 * kNoVirtualKey, which keeps the entries after them at their right index. The table must therefore
 * follow the order of the Key enum exactly.
 */
#include "key_codes_macos.h"

#include "sivra/platform/physical_key.h"

#include <Carbon/Carbon.h>

#include <array>

namespace sivra::platform {
namespace {

// Virtual key codes name key positions, not characters, as hotkeys need.
constexpr std::array<std::uint32_t, std::size_t(Key::MediaTrackPrevious) + 1> kVirtualKeys{
    kVK_ANSI_A,
    kVK_ANSI_B,
    kVK_ANSI_C,
    kVK_ANSI_D,
    kVK_ANSI_E,
    kVK_ANSI_F,
    kVK_ANSI_G,
    kVK_ANSI_H,
    kVK_ANSI_I,
    kVK_ANSI_J,
    kVK_ANSI_K,
    kVK_ANSI_L,
    kVK_ANSI_M,
    kVK_ANSI_N,
    kVK_ANSI_O,
    kVK_ANSI_P,
    kVK_ANSI_Q,
    kVK_ANSI_R,
    kVK_ANSI_S,
    kVK_ANSI_T,
    kVK_ANSI_U,
    kVK_ANSI_V,
    kVK_ANSI_W,
    kVK_ANSI_X,
    kVK_ANSI_Y,
    kVK_ANSI_Z,
    kVK_ANSI_0,
    kVK_ANSI_1,
    kVK_ANSI_2,
    kVK_ANSI_3,
    kVK_ANSI_4,
    kVK_ANSI_5,
    kVK_ANSI_6,
    kVK_ANSI_7,
    kVK_ANSI_8,
    kVK_ANSI_9,
    kVK_F1,
    kVK_F2,
    kVK_F3,
    kVK_F4,
    kVK_F5,
    kVK_F6,
    kVK_F7,
    kVK_F8,
    kVK_F9,
    kVK_F10,
    kVK_F11,
    kVK_F12,
    kVK_F13,
    kVK_F14,
    kVK_F15,
    kVK_F16,
    kVK_F17,
    kVK_F18,
    kVK_F19,
    kVK_F20,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey, // F21..F24: no such keys on a Mac
    kVK_Space,
    kVK_Return,
    kVK_Tab,
    kVK_Escape,
    kVK_Delete,
    kVK_ForwardDelete,
    kVK_Help,
    kVK_Home,
    kVK_End,
    kVK_PageUp,
    kVK_PageDown,
    kVK_CapsLock,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey, // PrintScreen, ScrollLock, Pause
    kVK_UpArrow,
    kVK_DownArrow,
    kVK_LeftArrow,
    kVK_RightArrow,
    kVK_ANSI_Grave,
    kVK_ANSI_Quote,
    kVK_ANSI_Comma,
    kVK_ANSI_Minus,
    kVK_ANSI_Period,
    kVK_ANSI_Slash,
    kVK_ANSI_Semicolon,
    kVK_ANSI_Equal,
    kVK_ANSI_LeftBracket,
    kVK_ANSI_Backslash,
    kVK_ANSI_RightBracket,
    kVK_ANSI_Keypad0,
    kVK_ANSI_Keypad1,
    kVK_ANSI_Keypad2,
    kVK_ANSI_Keypad3,
    kVK_ANSI_Keypad4,
    kVK_ANSI_Keypad5,
    kVK_ANSI_Keypad6,
    kVK_ANSI_Keypad7,
    kVK_ANSI_Keypad8,
    kVK_ANSI_Keypad9,
    kVK_ANSI_KeypadPlus,
    kVK_ANSI_KeypadMinus,
    kVK_ANSI_KeypadMultiply,
    kVK_ANSI_KeypadDivide,
    kVK_ANSI_KeypadDecimal,
    kVK_ANSI_KeypadEnter,
    kVK_ANSI_KeypadEquals,
    kVK_ANSI_KeypadClear,
    kVK_VolumeUp,
    kVK_VolumeDown,
    kVK_Mute,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey,
    kNoVirtualKey, // media keys are not hot-key events
};

} // namespace

// The index is not checked, so key must not lie beyond Key::MediaTrackPrevious. Callers have to
// test the result against kNoVirtualKey before using it as a code.
std::uint32_t macVirtualKey(Key key) {
    return kVirtualKeys[std::size_t(key)];
}

// The first argument, the native scan code, is ignored here. Zero is a valid virtual key code,
// that of the A position, so it is searched for like any other.
std::optional<Key> physicalKeyOf(quint32, quint32 nativeVirtualKey) {
    for (std::size_t k = 0; k < kVirtualKeys.size(); ++k) {
        // Several slots hold kNoVirtualKey; without the second test an input of 0xFFFF would match
        // the first of them and come back as F21.
        if (kVirtualKeys[k] == nativeVirtualKey && kVirtualKeys[k] != kNoVirtualKey)
            return Key(k);
    }
    return std::nullopt;
}

} // namespace sivra::platform
