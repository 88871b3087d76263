/*
 * Connects the page to the dispatcher and to events inside one process. Answers, including the one
 * for an unknown command, take the same zero-delay timer, while events reach their handlers
 * directly within emitEvent.
 */
#include "host_bridge.h"

#include <QTimer>

namespace sivra::app {

void HostBridge::invoke(const QString& command, const QJsonObject& arguments, Reply reply) {
    auto answerLater = [this, reply](const ui::CommandResult& result) {
        // The bridge is the timer's context, so an answer still waiting when the bridge is
        // destroyed is dropped.
        QTimer::singleShot(0, this, [reply, result] { reply(result); });
    };
    if (!m_dispatcher.dispatch(command, arguments, answerLater))
        answerLater(
            ui::CommandResult::failure(QStringLiteral("command %1 not found").arg(command)));
}

void HostBridge::listen(const QString& event, EventHandler handler) {
    m_listeners.emplace_back(event, std::move(handler));
}

void HostBridge::emitEvent(const QString& event, const QJsonValue& payload) {
    for (const auto& [name, handler] : m_listeners) {
        if (name == event)
            handler(payload);
    }
}

} // namespace sivra::app
