#pragma once

#include "sivra/engine/lookup.h"

#include <QString>

#include <string_view>

namespace sivra::ui {

// Observation point for end-to-end tests: when SIVRA_EVENT_LOG names a file,
// every selection the popup receives is appended to it as one JSON line,
// {"event": name, "payload": text}. Off (and free) otherwise.
void logEvent(std::string_view event, std::string_view payloadUtf8);
void logEvent(std::string_view event, const QString& payload);

// Whether the log is on, so callers can skip building a costly payload.
bool eventLogEnabled();
// A result as JSON, built only while the log is on.
void logResult(std::string_view event, const engine::LookupResult& result);

} // namespace sivra::ui
