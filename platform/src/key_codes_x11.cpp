#include "key_codes_x11.h"

#include <array>

namespace sivra::platform {
namespace {

// Linux evdev codes (input-event-codes.h) in the order of the Key enum.
constexpr std::array<std::uint16_t, std::size_t(Key::MediaTrackPrevious) + 1> kEvdev{
    // A..Z
    30,
    48,
    46,
    32,
    18,
    33,
    34,
    35,
    23,
    36,
    37,
    38,
    50,
    49,
    24,
    25,
    16,
    19,
    31,
    20,
    22,
    47,
    17,
    45,
    21,
    44,
    // Digit0..Digit9
    11,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    9,
    10,
    // F1..F12, F13..F24
    59,
    60,
    61,
    62,
    63,
    64,
    65,
    66,
    67,
    68,
    87,
    88,
    183,
    184,
    185,
    186,
    187,
    188,
    189,
    190,
    191,
    192,
    193,
    194,
    // Space Enter Tab Escape
    57,
    28,
    15,
    1,
    // Backspace Delete Insert Home End PageUp PageDown CapsLock PrintScreen ScrollLock Pause
    14,
    111,
    110,
    102,
    107,
    104,
    109,
    58,
    99,
    70,
    119,
    // ArrowUp ArrowDown ArrowLeft ArrowRight
    103,
    108,
    105,
    106,
    // Backquote Quote Comma Minus Period Slash Semicolon Equal BracketLeft Backslash BracketRight
    41,
    40,
    51,
    12,
    52,
    53,
    39,
    13,
    26,
    43,
    27,
    // Numpad0..Numpad9
    82,
    79,
    80,
    81,
    75,
    76,
    77,
    71,
    72,
    73,
    // NumpadAdd Subtract Multiply Divide Decimal Enter Equal NumLock
    78,
    74,
    55,
    98,
    83,
    96,
    117,
    69,
    // VolumeUp VolumeDown Mute Play Pause PlayPause Stop Next Previous
    115,
    114,
    113,
    207,
    201,
    164,
    166,
    163,
    165,
};

} // namespace

std::uint8_t x11KeyCode(Key key) {
    const unsigned code = kEvdev[std::size_t(key)] + 8u;
    return code <= 255 ? std::uint8_t(code) : 0;
}

} // namespace sivra::platform
