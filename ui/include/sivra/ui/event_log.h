#pragma once

#include <QString>

namespace sivra::ui {

// Observation point for end-to-end tests: when SIVRA_EVENT_LOG names a file,
// every selection the popup receives is appended to it as one JSON line,
// {"event": name, "payload": text}. Off (and free) otherwise.
void logEvent(const QString& event, const QString& payload);

// Whether the log is on, so callers can skip building a costly payload.
bool eventLogEnabled();

} // namespace sivra::ui
