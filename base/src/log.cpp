#include "sivra/base/log.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace sivra::base {
namespace {

// A line written by two threads at once must not come out interleaved.
QMutex& sinkMutex() {
    static QMutex mutex;
    return mutex;
}

LogSink& sink() {
    static LogSink current;
    return current;
}

} // namespace

void setLogSink(LogSink replacement) {
    const QMutexLocker lock(&sinkMutex());
    sink() = std::move(replacement);
}

void logLine(const QString& line) {
    const QMutexLocker lock(&sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace sivra::base
