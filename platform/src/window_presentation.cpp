#include "sivra/platform/window_presentation.h"

namespace sivra::platform {

Qt::WindowFlags popupWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

} // namespace sivra::platform
