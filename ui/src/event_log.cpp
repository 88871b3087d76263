#include "sivra/ui/event_log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace sivra::ui {

void logEvent(const QString& event, const QString& payload) {
    static const QString path = qEnvironmentVariable("SIVRA_EVENT_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return;
    const QJsonObject line{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}};
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace sivra::ui
