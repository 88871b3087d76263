#include "sivra/platform/global_shortcut.h"

namespace sivra::platform {

void NullGlobalShortcut::registerHotkey(const Hotkey& hotkey, Done done) {
    ++registrations;
    registered.reset();
    if (!failure)
        registered = hotkey;
    done(failure);
}

} // namespace sivra::platform
