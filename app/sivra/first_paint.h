#pragma once

#include <functional>

class QWidget;

namespace sivra::app {

// Runs `then` once the widget's first paint has gone to the screen, or
// after `limitMs` if no paint comes (a window the desktop keeps hidden), so
// what the window does not need waits behind it without waiting forever.
void afterFirstPaint(QWidget* widget, int limitMs, std::function<void()> then);

} // namespace sivra::app
