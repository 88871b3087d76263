#pragma once

#include <QString>

namespace sivra::app {

// Whether Qt's message is one that SIVRA's own refusals cause on purpose (a
// redirect it refuses, a connection the single-instance guard drops) and
// that would only alarm someone reading standard error.
bool isExpectedQtNoise(const QString& message);

// Installs a message handler that drops that noise and hands every other
// message to the handler that was in place.
void installMessageFilter();

} // namespace sivra::app
