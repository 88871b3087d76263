#include "sivra/platform/appearance.h"

namespace sivra::platform {

// Windows on macOS are always composited, and Qt's palette follows the
// system appearance.
bool compositorRunning() {
    return true;
}

void readColourSchemePreference(QObject*, std::function<void(int)> answer) {
    answer(-1);
}

// The appearance and the (always present) compositor are polled on macOS.
bool watchCompositor(QObject*, std::function<void()>) {
    return false;
}

bool watchColourScheme(QObject*, std::function<void()>) {
    return false;
}

} // namespace sivra::platform
