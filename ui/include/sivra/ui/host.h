#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

namespace sivra::ui {

// The answer to one host command: a value, or an error text.
struct CommandResult {
    bool ok = false;
    QJsonValue value; // when ok; null for commands that return nothing
    QString error;    // when not ok

    static CommandResult success(QJsonValue value = {}) { return {true, std::move(value), {}}; }
    static CommandResult failure(QString error) { return {false, {}, std::move(error)}; }
};

// Event the host sends when the user captured a selection; the payload is
// the trimmed text, never empty.
inline const QString kSelectionEvent = QStringLiteral("sivra://selection");

// The page's only way to reach the host: a named command with JSON arguments,
// answered later on the page's thread with a value or an error text; and
// named events from the host, with a JSON payload.
class Host {
public:
    using Reply = std::function<void(const CommandResult&)>;
    using EventHandler = std::function<void(const QJsonValue& payload)>;

    virtual ~Host() = default;
    virtual void invoke(const QString& command, const QJsonObject& arguments, Reply reply) = 0;
    virtual void listen(const QString& event, EventHandler handler) = 0;
};

} // namespace sivra::ui
