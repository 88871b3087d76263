#pragma once

#include <QString>

#include <functional>

namespace sivra::base {

// The one road for the libraries' lines to the log: standard error until
// the program names another sink. Lines come whole, without their line
// break, from any thread.
using LogSink = std::function<void(const QString& line)>;

// Replaces the sink; an empty one puts standard error back.
void setLogSink(LogSink sink);
void logLine(const QString& line);

} // namespace sivra::base
