#pragma once

#include <QString>

namespace sivra::services {
class TranslationClient;
struct TranslationConfig;
} // namespace sivra::services

namespace sivra::app {

// One line for the user on standard error, written at once: the tray
// program's only voice outside its window.
void printLine(const QString& line);

// Says on standard error why translation is off, when it is.
void warnIfTranslationRefused(const services::TranslationClient& client);

// Says on standard error that the keyring did not answer in time, when it
// did not: the keys in the file and the environment are used instead.
void warnIfKeyringSilent(const services::TranslationConfig& config, const char* prefix);

} // namespace sivra::app
