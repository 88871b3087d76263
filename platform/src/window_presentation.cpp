#include "sivra/platform/window_presentation.h"

#include <QWidget>

namespace sivra::platform {

Qt::WindowFlags popupWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void showAndFocus(QWidget& window) {
    prepareToShow(window);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace sivra::platform
