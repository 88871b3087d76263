#include "console.h"

#include "sivra/services/translation_client.h"

#include <cstdio>

namespace sivra::app {

void printLine(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void warnIfTranslationRefused(const services::TranslationClient& client) {
    const QString why = client.refusal();
    if (!why.isEmpty())
        printLine(QStringLiteral("[SIVRA] translation is off: ") + why);
}

} // namespace sivra::app
