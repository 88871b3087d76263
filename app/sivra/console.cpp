#include "console.h"

#include "sivra/base/log.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_config.h"

namespace sivra::app {

void printLine(const QString& line) {
    base::logLine(line);
}

void warnIfTranslationRefused(const services::TranslationClient& client) {
    const QString why = client.refusal();
    if (!why.isEmpty())
        printLine(QStringLiteral("[SIVRA] translation is off: ") + why);
}

void warnIfKeyringSilent(const services::TranslationConfig& config, const char* prefix) {
    // The prefix is taken as UTF-8; printLine encodes the joined line for the locale.
    if (config.keyring == services::KeyringReach::NotAnswering)
        printLine(QString::fromUtf8(prefix) +
                  QStringLiteral("the keyring is not answering; using the keys in the file and "
                                 "the environment"));
}

} // namespace sivra::app
