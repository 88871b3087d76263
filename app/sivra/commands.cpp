/*
 * Fills the dispatcher with the commands the host answers, each a lambda that reads its arguments
 * by position and hands its result to the responder. The answer may come before dispatch returns,
 * when the body responds directly, or later from a callback, so a caller can rely on neither.
 */
#include "commands.h"

#include "hotkey_control.h"

#include "sivra/services/file_commands.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace sivra::app {

void registerCommands(CommandDispatcher& dispatcher, HotkeyControl* hotkeys,
                      services::OcrService* ocr) {
    // Read on a pool thread, answered on the event loop: a slow disk never
    // holds the popup.
    dispatcher.add(QStringLiteral("read_text_file"), {QStringLiteral("path")},
                   [](const QStringList& arguments, const CommandDispatcher::Responder& respond) {
                       // The dispatcher runs the body only once the single declared argument is
                       // present and is text, so at(0) is in range.
                       const QString path = arguments.at(0);
                       // Path and responder are copied into the task, since it may still be
                       // running after this body has returned and its parameters are gone.
                       QThreadPool::globalInstance()->start([path, respond] {
                           auto file = services::readTextFile(path);
                           QMetaObject::invokeMethod(
                               QCoreApplication::instance(),
                               [file = std::move(file), respond] {
                                   respond(file.ok ? ui::CommandResult::success(file.text)
                                                   : ui::CommandResult::failure(file.error));
                               },
                               Qt::QueuedConnection);
                       });
                   });
    // Answers when recognition ends; the dispatcher returns at once.
    if (ocr) {
        // The service is captured as a plain pointer and not owned, so it must live as long as the
        // command can be dispatched; the same holds for the hotkey control below.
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
