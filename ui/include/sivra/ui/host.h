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

// The page's only way to reach the host: a named command with JSON arguments,
// answered later on the page's thread with a value or an error text.
class Host {
public:
    using Reply = std::function<void(const CommandResult&)>;

    virtual ~Host() = default;
    virtual void invoke(const QString& command, const QJsonObject& arguments, Reply reply) = 0;
};

} // namespace sivra::ui
