/*
 * Turns accelerator text such as "CmdOrCtrl+Shift+L" into modifier bits and a key, and shortens
 * such text for display. Parsing splits at the plus signs, upper-cases each token and asks
 * modifierOf first and keyOf second. Modifiers come first and exactly one key comes last; whatever
 * breaks that gives an empty result, not a partial hotkey. Display works on the text alone and
 * does not check that it parses.
 */
#include "sivra/platform/hotkey.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace sivra::platform {
namespace {

struct KeyToken {
    std::string_view token; // upper case
    Key key;
};

// Letters, digits and F-keys are recognised by pattern; every other accepted
// token is listed here.
constexpr KeyToken kNamedKeys[] = {
    {"SPACE", Key::Space},
    {"ENTER", Key::Enter},
    {"TAB", Key::Tab},
    {"ESC", Key::Escape},
    {"ESCAPE", Key::Escape},
    {"BACKSPACE", Key::Backspace},
    {"DELETE", Key::Delete},
    {"INSERT", Key::Insert},
    {"HOME", Key::Home},
    {"END", Key::End},
    {"PAGEUP", Key::PageUp},
    {"PAGEDOWN", Key::PageDown},
    {"CAPSLOCK", Key::CapsLock},
    {"PRINTSCREEN", Key::PrintScreen},
    {"SCROLLLOCK", Key::ScrollLock},
    {"PAUSE", Key::Pause},
    {"PAUSEBREAK", Key::Pause},
    {"UP", Key::ArrowUp},
    {"DOWN", Key::ArrowDown},
    {"LEFT", Key::ArrowLeft},
    {"RIGHT", Key::ArrowRight},
    {"ARROWUP", Key::ArrowUp},
    {"ARROWDOWN", Key::ArrowDown},
    {"ARROWLEFT", Key::ArrowLeft},
    {"ARROWRIGHT", Key::ArrowRight},
    {"`", Key::Backquote},
    {"BACKQUOTE", Key::Backquote},
    {"'", Key::Quote},
    {"QUOTE", Key::Quote},
    {",", Key::Comma},
    {"COMMA", Key::Comma},
    {"-", Key::Minus},
    {"MINUS", Key::Minus},
    {".", Key::Period},
    {"PERIOD", Key::Period},
    {"/", Key::Slash},
    {"SLASH", Key::Slash},
    {";", Key::Semicolon},
    {"SEMICOLON", Key::Semicolon},
    {"=", Key::Equal},
    {"EQUAL", Key::Equal},
    {"[", Key::BracketLeft},
    {"BRACKETLEFT", Key::BracketLeft},
    {"\\", Key::Backslash},
    {"BACKSLASH", Key::Backslash},
    {"]", Key::BracketRight},
    {"BRACKETRIGHT", Key::BracketRight},
    {"NUMADD", Key::NumpadAdd},
    {"NUMPADADD", Key::NumpadAdd},
    {"NUMPLUS", Key::NumpadAdd},
    {"NUMPADPLUS", Key::NumpadAdd},
    {"NUMSUBTRACT", Key::NumpadSubtract},
    {"NUMPADSUBTRACT", Key::NumpadSubtract},
    {"NUMMULTIPLY", Key::NumpadMultiply},
    {"NUMPADMULTIPLY", Key::NumpadMultiply},
    {"NUMDIVIDE", Key::NumpadDivide},
    {"NUMPADDIVIDE", Key::NumpadDivide},
    {"NUMDECIMAL", Key::NumpadDecimal},
    {"NUMPADDECIMAL", Key::NumpadDecimal},
    {"NUMENTER", Key::NumpadEnter},
    {"NUMPADENTER", Key::NumpadEnter},
    {"NUMEQUAL", Key::NumpadEqual},
    {"NUMPADEQUAL", Key::NumpadEqual},
    {"NUMLOCK", Key::NumLock},
    {"VOLUMEUP", Key::AudioVolumeUp},
    {"VOLUMEDOWN", Key::AudioVolumeDown},
    {"VOLUMEMUTE", Key::AudioVolumeMute},
    {"AUDIOVOLUMEUP", Key::AudioVolumeUp},
    {"AUDIOVOLUMEDOWN", Key::AudioVolumeDown},
    {"AUDIOVOLUMEMUTE", Key::AudioVolumeMute},
    {"MEDIAPLAY", Key::MediaPlay},
    {"MEDIAPAUSE", Key::MediaPause},
    {"MEDIAPLAYPAUSE", Key::MediaPlayPause},
    {"MEDIASTOP", Key::MediaStop},
    {"MEDIATRACKNEXT", Key::MediaTrackNext},
    {"MEDIATRACKPREV", Key::MediaTrackPrevious},
    {"MEDIATRACKPREVIOUS", Key::MediaTrackPrevious},
};

// The cast matters: std::toupper is undefined for negative values, which bytes of non-ASCII text
// can be where char is signed.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, so that text must outlive the result. Blank input gives
// an empty view.
std::string_view trim(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only the "CmdOrCtrl" family depends on commandKey: it gives ModMeta for IsMeta and ModControl
// otherwise. "Cmd" and "Super" mean ModMeta in either case. An empty result means that the token
// is no modifier and may be a key.
std::optional<std::uint8_t> modifierOf(const std::string& token, CommandKey commandKey) {
    const std::uint8_t command = commandKey == CommandKey::IsMeta ? ModMeta : ModControl;
    if (token == "ALT" || token == "OPTION")
        return ModAlt;
    if (token == "CTRL" || token == "CONTROL")
        return ModControl;
    if (token == "CMD" || token == "COMMAND" || token == "SUPER")
        return ModMeta;
    if (token == "SHIFT")
        return ModShift;
    if (token == "CMDORCTRL" || token == "CMDORCONTROL" || token == "COMMANDORCTRL" ||
        token == "COMMANDORCONTROL")
        return command;
    return std::nullopt;
}

// A number 0..max written in plain decimal digits after `prefix`.
std::optional<int> numberAfter(std::string_view token, std::string_view prefix, int max) {
    // One or two digits must follow the prefix. The length limit rejects longer words at once and
    // keeps the value below 100, so it cannot overflow.
    if (!token.starts_with(prefix) || token.size() == prefix.size() ||
        token.size() > prefix.size() + 2)
        return std::nullopt;
    int value = 0;
    for (char c : token.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // A lone "0" still passes; only a two-digit number may not begin with zero.
    if (token.size() == prefix.size() + 2 && token[prefix.size()] == '0')
        return std::nullopt; // "F05" is no key name
    return value <= max ? std::optional<int>(value) : std::nullopt;
}

// Expects an upper-case token. The patterns add an offset to the first key of a range, so letters,
// digits, F-keys and numpad digits must each stay consecutive and in order in the Key enum: "C" is
// Key::A + 2.
std::optional<Key> keyOf(const std::string& token) {
    if (token.size() == 1 && token[0] >= 'A' && token[0] <= 'Z')
        return Key(int(Key::A) + token[0] - 'A');
    if (token.size() == 4 && token.starts_with("KEY") && token[3] >= 'A' && token[3] <= 'Z')
        return Key(int(Key::A) + token[3] - 'A');
    if (token.size() == 1 && token[0] >= '0' && token[0] <= '9')
        return Key(int(Key::Digit0) + token[0] - '0');
    if (auto digit = numberAfter(token, "DIGIT", 9); digit && token.size() == 6)
        return Key(int(Key::Digit0) + *digit);
    // "F12" gives 12 and so Key::F1 + 11. "F0" passes numberAfter but is stopped by the lower
    // bound, and a plain "F" was already taken as a letter above.
    if (auto f = numberAfter(token, "F", 24); f && *f >= 1)
        return Key(int(Key::F1) + *f - 1);
    // "NUMPAD7" and "NUM7" both give Numpad0 + 7. Names such as "NUMLOCK" or "NUMADD" are too long
    // or not numeric for this pattern and go on to the table.
    for (std::string_view prefix : {"NUMPAD", "NUM"}) {
        if (auto n = numberAfter(token, prefix, 9); n && token.size() == prefix.size() + 1)
            return Key(int(Key::Numpad0) + *n);
    }
    // Reached by tokens no pattern matched; the comparison is exact.
    for (const auto& named : kNamedKeys) {
        if (named.token == token)
            return named.key;
    }
    return std::nullopt;
}

} // namespace

std::optional<Hotkey> parseAccelerator(std::string_view text, CommandKey commandKey) {
    std::vector<std::string_view> tokens;
    // Runs once more after the last plus sign, so there is always at least one token, an empty one
    // for empty text. "Ctrl++" splits into "Ctrl" and two empty tokens and is refused below: the
    // plus key can only be given by a name such as "NumAdd".
    for (std::size_t start = 0;;) {
        const auto plus = text.find('+', start);
        tokens.push_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos)
            break;
        start = plus + 1;
    }
    // A key alone is a valid hotkey without modifiers, but a modifier alone is not, since keyOf
    // does not know it. Spaces are not trimmed in this case, so " A" fails although "Ctrl + A" is
    // accepted.
    if (tokens.size() == 1) {
        auto key = keyOf(upper(tokens[0]));
        return key ? std::optional<Hotkey>(Hotkey{0, *key}) : std::nullopt;
    }
    Hotkey hotkey;
    bool haveKey = false;
    for (std::string_view raw : tokens) {
        const std::string token = upper(trim(raw));
        // Once the key has been seen, any further token is an error: "A+Ctrl" is refused.
        if (token.empty() || haveKey)
            return std::nullopt;
        if (auto modifier = modifierOf(token, commandKey)) {
            // Bits are merged, so naming a modifier twice changes nothing.
            hotkey.modifiers |= *modifier;
            continue;
        }
        auto key = keyOf(token);
        if (!key)
            return std::nullopt;
        hotkey.key = *key;
        haveKey = true;
    }
    // Modifiers without a key, as in "Ctrl+Shift", end here with an empty result.
    return haveKey ? std::optional<Hotkey>(hotkey) : std::nullopt;
}

std::string hotkeyDisplay(std::string_view accelerator, CommandKey commandKey) {
    std::string text(accelerator);
    // Case-sensitive and limited to the first match; a text without the word stays as it is.
    auto replaceFirst = [&text](std::string_view from, std::string_view to) {
        if (auto at = text.find(from); at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    if (commandKey == CommandKey::IsMeta) {
        replaceFirst("CmdOrCtrl", "⌘");
        replaceFirst("Shift", "⇧");
        replaceFirst("Alt", "⌥");
        replaceFirst("Control", "⌃");
        // The symbols stand side by side: "CmdOrCtrl+Shift+L" becomes "⌘⇧L" here, and
        // "Ctrl+Shift+L" in the branch below.
        std::erase(text, '+');
        return text;
    }
    // Elsewhere the modifiers are written out, as the system's own menus do.
    replaceFirst("CmdOrCtrl", "Ctrl");
    replaceFirst("Control", "Ctrl");
    return text;
}

} // namespace sivra::platform
