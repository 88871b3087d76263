#pragma once

class QWidget;

namespace sivra::app {

// Where start-up's time goes. With SIVRA_START_TRACE set, the end of each
// step is written to standard error as "start STEP NANOSECONDS" (wall
// clock), which bench/startup_steps.sh subtracts from the moment it
// launched the program; without it, nothing is done.
void markStart(const char* step);

// Marks "painted" once the widget's first paint has gone to the screen.
void markFirstPaint(QWidget* widget);

} // namespace sivra::app
