#include "host_bridge.h"

#include <QTimer>

namespace sivra::app {

void HostBridge::invoke(const QString& command, const QJsonObject& arguments, Reply reply) {
    auto answerLater = [this, reply](const ui::CommandResult& result) {
        QTimer::singleShot(0, this, [reply, result] { reply(result); });
    };
    if (!m_dispatcher.dispatch(command, arguments, answerLater))
        answerLater(
            ui::CommandResult::failure(QStringLiteral("command %1 not found").arg(command)));
}

} // namespace sivra::app
