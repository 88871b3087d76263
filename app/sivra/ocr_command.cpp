#include "ocr_command.h"

#include "usage.h"

#include "sivra/services/ocr.h"
#include "sivra/services/outside_text.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace sivra::app {

int runOcrCommand(int argc, char** argv) {
    if (argc != 3)
        return usageError("ocr needs exactly one PATH");
    QCoreApplication app(argc, argv);
    services::OcrService ocr(services::loadOcrConfig());
    ocr.recognise(QFile::decodeName(argv[2]), [](const services::TextOutcome& outcome) {
        // Both texts come from outside (a server, an image): what could
        // drive the terminal is shown, not obeyed.
        if (!outcome.ok) {
            const QByteArray error = services::terminalLine(outcome.failure.detail).toUtf8();
            std::fprintf(stderr, "%s\n", error.constData());
            QCoreApplication::exit(1);
            return;
        }
        const QByteArray text = services::terminalSafe(outcome.text).toUtf8() + '\n';
        const bool written = std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) ==
                                 std::size_t(text.size()) &&
                             std::fflush(stdout) == 0;
        if (!written)
            std::fprintf(stderr, "sivra: cannot write to standard output\n");
        QCoreApplication::exit(written ? 0 : 1);
    });
    return app.exec();
}

} // namespace sivra::app
