#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sivra::platform {

// Modifiers of a hotkey. `Meta` is the Command key on macOS and the Super
// key elsewhere; "CmdOrCtrl" in an accelerator is Meta on macOS and Control
// elsewhere.
enum Modifier : std::uint8_t {
    ModAlt = 1,
    ModControl = 2,
    ModShift = 4,
    ModMeta = 8,
};

// Physical key positions, named after a US layout (W3C UI Events "code").
enum class Key : std::uint16_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    Space,
    Enter,
    Tab,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    CapsLock,
    PrintScreen,
    ScrollLock,
    Pause,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Backquote,
    Quote,
    Comma,
    Minus,
    Period,
    Slash,
    Semicolon,
    Equal,
    BracketLeft,
    Backslash,
    BracketRight,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadAdd,
    NumpadSubtract,
    NumpadMultiply,
    NumpadDivide,
    NumpadDecimal,
    NumpadEnter,
    NumpadEqual,
    NumLock,
    AudioVolumeUp,
    AudioVolumeDown,
    AudioVolumeMute,
    MediaPlay,
    MediaPause,
    MediaPlayPause,
    MediaStop,
    MediaTrackNext,
    MediaTrackPrevious,
};

struct Hotkey {
    std::uint8_t modifiers = 0; // Modifier bits
    Key key = Key::A;

    bool operator==(const Hotkey&) const = default;
};

enum class CommandKey { IsMeta, IsControl };

// The platform this program was built for: CmdOrCtrl is Command on macOS.
#if defined(__APPLE__)
inline constexpr CommandKey kPlatformCommandKey = CommandKey::IsMeta;
#else
inline constexpr CommandKey kPlatformCommandKey = CommandKey::IsControl;
#endif

// Parses an accelerator such as "CmdOrCtrl+Shift+D"; none when it is invalid.
std::optional<Hotkey> parseAccelerator(std::string_view text,
                                       CommandKey commandKey = kPlatformCommandKey);

// How an accelerator is shown to the user: on macOS the first CmdOrCtrl,
// Shift, Alt and Control become ⌘ ⇧ ⌥ ⌃ and the "+" go ("⌘⇧D"); elsewhere
// the modifiers stay written out ("Ctrl+Shift+D").
std::string hotkeyDisplay(std::string_view accelerator,
                          CommandKey commandKey = kPlatformCommandKey);

} // namespace sivra::platform
