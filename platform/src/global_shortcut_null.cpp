#include "sivra/platform/global_shortcut.h"

namespace sivra::platform {

std::optional<QString> NullGlobalShortcut::registerHotkey(const Hotkey& hotkey) {
    if (failure)
        return failure;
    registered = hotkey;
    return std::nullopt;
}

} // namespace sivra::platform
