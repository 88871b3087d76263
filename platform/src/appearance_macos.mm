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

} // namespace sivra::platform
