/*
 * Runs a command found by name, after turning its JSON arguments into a list of strings. Commands
 * are searched in the order they were added, so of two with the same name the first one answers.
 */
#include "command_dispatcher.h"

namespace sivra::app {

void CommandDispatcher::add(QString name, QStringList argumentNames, Body body) {
    m_commands.push_back({std::move(name), std::move(argumentNames), std::move(body)});
}

bool CommandDispatcher::dispatch(const QString& name, const QJsonObject& arguments,
                                 const Responder& respond) const {
    for (const Command& command : m_commands) {
        if (command.name != name)
            continue;
        QStringList values;
        for (const QString& argument : command.argumentNames) {
            const QJsonValue value = arguments.value(argument);
            if (!value.isString()) {
                respond(ui::CommandResult::failure(
                    QStringLiteral("invalid argument `%1` for command %2: %3")
                        .arg(argument, name,
                             value.isUndefined() ? QStringLiteral("missing")
                                                 : QStringLiteral("expected text"))));
                return true;
            }
            // Values follow the order of argumentNames, so a body can read them by position; empty
            // text passes, and undeclared members of the object are ignored.
            values.append(value.toString());
        }
        command.body(values, respond);
        return true;
    }
    return false;
}

} // namespace sivra::app
