/*
 * Supplies the identifiers and descriptions of the two shortcuts, and a shortcut that touches no
 * system: it counts registrations, remembers the hotkey and reports the preset failure, if there
 * is one.
 */
#include "sivra/platform/global_shortcut.h"

namespace sivra::platform {

ShortcutPurpose lookupShortcut() {
    return {QStringLiteral("sivra-lookup"), QStringLiteral("sivra"),
            QStringLiteral("Look up the selected text in SIVRA")};
}

ShortcutPurpose regionShortcut() {
    return {QStringLiteral("sivra-region"), QStringLiteral("sivra_region"),
            QStringLiteral("Recognise a region of the screen in SIVRA")};
}

void NullGlobalShortcut::registerHotkey(const Hotkey& hotkey, Done done) {
    ++registrations;
    // A failed registration also forgets the earlier hotkey.
    registered.reset();
    if (!failure)
        registered = hotkey;
    done(failure);
}

} // namespace sivra::platform
