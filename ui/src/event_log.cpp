#include "sivra/ui/event_log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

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

void logEvent(const QString& event, const QString& payload) {
    if (!eventLogEnabled())
        return;
    QFile file(logPath());
    if (!file.open(QIODevice::Append))
        return;
    const QJsonObject line{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}};
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace sivra::ui
