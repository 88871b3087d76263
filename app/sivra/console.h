#pragma once

#include <QString>

namespace sivra::services {
class TranslationClient;
}

namespace sivra::app {

// One line for the user on standard error, written at once: the tray
// program's only voice outside its window.
void printLine(const QString& line);

// Says on standard error why translation is off, when it is.
void warnIfTranslationRefused(const services::TranslationClient& client);

} // namespace sivra::app
