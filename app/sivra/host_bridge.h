#pragma once

#include "command_dispatcher.h"

#include "sivra/ui/host.h"

#include <QObject>

#include <utility>
#include <vector>

namespace sivra::app {

// The page's view of the host: commands go through the dispatcher, answers
// come back on the event loop after invoke() has returned, as they would
// across a real process boundary.
class HostBridge : public QObject, public ui::Host {
public:
    explicit HostBridge(CommandDispatcher& dispatcher, QObject* parent = nullptr)
        : QObject(parent), m_dispatcher(dispatcher) {}

    void invoke(const QString& command, const QJsonObject& arguments, Reply reply) override;
    void listen(const QString& event, EventHandler handler) override;

    // Delivers an event to every listener of that name, on this thread.
    void emitEvent(const QString& event, const QJsonValue& payload);

private:
    CommandDispatcher& m_dispatcher;
    std::vector<std::pair<QString, EventHandler>> m_listeners;
};

} // namespace sivra::app
