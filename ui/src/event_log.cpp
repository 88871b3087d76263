#include "sivra/ui/event_log.h"

#include "sivra/engine/json.h"

#include <QFile>

namespace sivra::ui {

namespace {

const QString& logPath() {
    static const QString path = qEnvironmentVariable("SIVRA_EVENT_LOG");
    return path;
}

} // namespace

bool eventLogEnabled() {
    return !logPath().isEmpty();
}

// Written with the engine's escaping straight from UTF-8: the payload of a
// long text's words is megabytes, and a round through QString and a JSON
// document took a tenth of a second on the road to the first screen.
void logEvent(std::string_view event, std::string_view payloadUtf8) {
    if (!eventLogEnabled())
        return;
    QFile file(logPath());
    if (!file.open(QIODevice::Append))
        return;
    std::string line = "{\"event\":";
    line.reserve(payloadUtf8.size() + payloadUtf8.size() / 8 + 64);
    engine::appendJsonString(line, event);
    line += ",\"payload\":";
    engine::appendJsonString(line, payloadUtf8);
    line += "}\n";
    file.write(line.data(), qint64(line.size()));
}

void logEvent(std::string_view event, const QString& payload) {
    if (eventLogEnabled())
        logEvent(event, std::string_view(payload.toUtf8()));
}

void logResult(std::string_view event, const engine::LookupResult& result) {
    if (!eventLogEnabled())
        return;
    std::string json;
    engine::appendJson(json, result);
    logEvent(event, json);
}

} // namespace sivra::ui
