#pragma once

#include "sivra/ui/host.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sivra::app {

// The host's own commands. A call names a command and passes its arguments
// as a JSON object; every argument is text, taken by name.
class CommandDispatcher {
public:
    using Responder = std::function<void(const ui::CommandResult&)>;
    using Body = std::function<void(const QStringList& arguments, Responder respond)>;

    void add(QString name, QStringList argumentNames, Body body);

    // False when no command has this exact name (letter case counts); the
    // caller then answers with its own not-found error. A missing or
    // non-text argument is answered with an argument error and the body does
    // not run.
    bool dispatch(const QString& name, const QJsonObject& arguments,
                  const Responder& respond) const;

private:
    struct Command {
        QString name;
        QStringList argumentNames;
        Body body;
    };
    std::vector<Command> m_commands;
};

} // namespace sivra::app
