/*
 * Supplies the popup's window flags and passes an activation token on through the environment; an
 * empty token changes nothing.
 */
#include "sivra/platform/window_presentation.h"

namespace sivra::platform {

Qt::WindowFlags popupWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void useActivationToken(const QString& token) {
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

} // namespace sivra::platform
