/*
 * Turns a key press into an accelerator string such as CmdOrCtrl+Shift+K. keyStrokeOf reads the
 * modifiers and the key out of the Qt event, acceleratorFromKeyEvent spells them out or yields
 * nothing, and isEditingShortcut compares such a string with common editing combinations.
 */
#include "sivra/ui/hotkey_recorder.h"

#include "sivra/platform/physical_key.h"

#include <QKeyEvent>

namespace sivra::ui {

using platform::Key;

KeyStroke keyStrokeOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    KeyStroke stroke;
    // Qt names the Command key ControlModifier on macOS and Control
    // MetaModifier; elsewhere Meta is the Super key. Both count as CmdOrCtrl.
    stroke.command = modifiers & Qt::MetaModifier;
    stroke.control = modifiers & Qt::ControlModifier;
    stroke.shift = modifiers & Qt::ShiftModifier;
    stroke.option = modifiers & Qt::AltModifier;
    // Native codes rather than event.key(), which changes with layout and Shift: Shift+1 would
    // come as an exclamation mark on a US keyboard.
    stroke.key = platform::physicalKeyOf(event.nativeScanCode(), event.nativeVirtualKey());
    return stroke;
}

std::optional<QString> acceleratorFromKeyEvent(const KeyStroke& stroke) {
    if (!stroke.key)
        return std::nullopt;
    const Key key = *stroke.key;
    QString name;
    // Counts on consecutive enumerators within each range: F5 lies 4 past F1, and adding 1 gives
    // "F5".
    if (key >= Key::A && key <= Key::Z)
        name = QChar(u'A' + (int(key) - int(Key::A)));
    else if (key >= Key::Digit0 && key <= Key::Digit9)
        name = QChar(u'0' + (int(key) - int(Key::Digit0)));
    else if (key >= Key::F1 && key <= Key::F24)
        name = QStringLiteral("F%1").arg(int(key) - int(Key::F1) + 1);
    else if (key == Key::Space)
        name = QStringLiteral("Space");
    else
        return std::nullopt;

    QStringList parts;
    if (stroke.command || stroke.control)
        parts << QStringLiteral("CmdOrCtrl");
    if (stroke.shift)
        parts << QStringLiteral("Shift");
    if (stroke.option)
        parts << QStringLiteral("Alt");
    // A key without a modifier is refused, so plain typing cannot become a hotkey.
    if (parts.isEmpty())
        return std::nullopt;
    parts << name;
    return parts.join(QLatin1Char('+'));
}

bool isEditingShortcut(const QString& accelerator) {
    static const QStringList kEditing{
        QStringLiteral("CmdOrCtrl+C"),       QStringLiteral("CmdOrCtrl+V"),
        QStringLiteral("CmdOrCtrl+X"),       QStringLiteral("CmdOrCtrl+Z"),
        QStringLiteral("CmdOrCtrl+A"),       QStringLiteral("CmdOrCtrl+S"),
        QStringLiteral("CmdOrCtrl+Shift+Z"), QStringLiteral("CmdOrCtrl+Shift+V"),
        QStringLiteral("CmdOrCtrl+Shift+C"),
    };
    // An exact match, so the entries must keep the order in which acceleratorFromKeyEvent joins
    // its parts: CmdOrCtrl, Shift, Alt, key.
    return kEditing.contains(accelerator);
}

} // namespace sivra::ui
