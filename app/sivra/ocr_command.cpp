#include "ocr_command.h"

#include "usage.h"

#include "sivra/services/ocr.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace sivra::app {

int runOcrCommand(int argc, char** argv) {
    if (argc != 3)
        return usageError("ocr needs exactly one PATH");
    QCoreApplication app(argc, argv);
    services::OcrService ocr(services::loadOcrConfig());
    ocr.recognise(QFile::decodeName(argv[2]), [](const services::OcrOutcome& outcome) {
        if (!outcome.ok) {
            std::fprintf(stderr, "%s\n", outcome.error.toUtf8().constData());
            QCoreApplication::exit(1);
            return;
        }
        std::printf("%s\n", outcome.text.toUtf8().constData());
        QCoreApplication::exit(std::fflush(stdout) == 0 ? 0 : 1);
    });
    return app.exec();
}

} // namespace sivra::app
