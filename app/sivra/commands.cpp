#include "commands.h"

#include "hotkey_control.h"

#include "sivra/services/file_commands.h"

namespace sivra::app {

void registerCommands(CommandDispatcher& dispatcher, HotkeyControl* hotkeys) {
    // Runs to its end on the event loop: the page asked for the file and
    // waits for it.
    dispatcher.add(QStringLiteral("read_text_file"), {QStringLiteral("path")},
                   [](const QStringList& arguments, const CommandDispatcher::Responder& respond) {
                       auto file = services::readTextFile(arguments.at(0));
                       respond(file.ok ? ui::CommandResult::success(file.text)
                                       : ui::CommandResult::failure(file.error));
                   });
    if (hotkeys) {
        dispatcher.add(
            QStringLiteral("set_hotkey"), {QStringLiteral("accelerator")},
            [hotkeys](const QStringList& arguments, const CommandDispatcher::Responder& respond) {
                respond(hotkeys->setHotkey(arguments.at(0)));
            });
    }
}

} // namespace sivra::app
