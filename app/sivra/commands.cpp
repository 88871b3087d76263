#include "commands.h"

#include "hotkey_control.h"

#include "sivra/services/file_commands.h"

namespace sivra::app {

void registerCommands(CommandDispatcher& dispatcher, HotkeyControl* hotkeys,
                      services::OcrService* ocr) {
    // Runs to its end on the event loop: the page asked for the file and
    // waits for it.
    dispatcher.add(QStringLiteral("read_text_file"), {QStringLiteral("path")},
                   [](const QStringList& arguments, const CommandDispatcher::Responder& respond) {
                       auto file = services::readTextFile(arguments.at(0));
                       respond(file.ok ? ui::CommandResult::success(file.text)
                                       : ui::CommandResult::failure(file.error));
                   });
    // Answers when recognition ends; the dispatcher returns at once.
    if (ocr) {
        dispatcher.add(QStringLiteral("ocr_image"), {QStringLiteral("path")},
                       [ocr](const QStringList& arguments, CommandDispatcher::Responder respond) {
                           ocr->recognise(
                               arguments.at(0), [respond](const services::OcrOutcome& outcome) {
                                   respond(outcome.ok ? ui::CommandResult::success(outcome.text)
                                                      : ui::CommandResult::failure(outcome.error));
                               });
                       });
    }
    if (hotkeys) {
        dispatcher.add(
            QStringLiteral("set_hotkey"), {QStringLiteral("accelerator")},
            [hotkeys](const QStringList& arguments, const CommandDispatcher::Responder& respond) {
                respond(hotkeys->setHotkey(arguments.at(0)));
            });
    }
}

} // namespace sivra::app
