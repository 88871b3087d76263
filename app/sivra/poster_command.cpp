#include "poster_command.h"

#include "lookup_command.h"
#include "usage.h"

#include "sivra/base/atomic_file.h"
#include "sivra/platform/downloads.h"
#include "sivra/services/outside_text.h"
#include "sivra/ui/poster.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace sivra::app {
namespace {

struct PosterArguments {
    QString out; // empty: a new file in Downloads
    // Index 2 follows the program and command names; "--out FILE" moves it to 4.
    int firstWord = 2;
};

std::optional<PosterArguments> parse(int argc, char** argv) {
    PosterArguments arguments;
    if (argc > 2 && std::strcmp(argv[2], "--out") == 0) {
        if (argc < 4)
            return std::nullopt;
        arguments.out = QString::fromLocal8Bit(argv[3]);
        arguments.firstWord = 4;
    }
    // "poster --out a.png" has four arguments and firstWord 4, so no text is left and it is
    // refused. Only the first word is tested for "--", so later words may begin with it.
    if (arguments.firstWord >= argc || std::strncmp(argv[arguments.firstWord], "--", 2) == 0)
        return std::nullopt;
    return arguments;
}

// The path written, or an error text.
std::pair<QString, QString> writePoster(const QString& out, const QByteArray& png) {
    // An empty path in the returned pair is what tells the caller that writing failed.
    if (!out.isEmpty()) {
        // Made absolute, so the printed path stays valid from another working directory.
        const QString path = QFileInfo(out).absoluteFilePath();
        const auto error = base::writeFileAtomically(path, png);
        return {error ? QString() : path, error.value_or(QString())};
    }
    const QString downloads = platform::downloadsFolder();
    const QString path =
        QDir(downloads).filePath(ui::posterFileName(QDateTime::currentMSecsSinceEpoch()));
    const auto error = platform::writeDownloadsFile(path, png, downloads);
    return {error ? QString() : path, error.value_or(QString())};
}

} // namespace

int runPosterCommand(int argc, char** argv) {
    const auto arguments = parse(argc, argv);
    if (!arguments)
        return usageError("poster needs TEXT (and FILE after --out)");
    const auto text = joinedText(argc, argv, arguments->firstWord);
    if (!text)
        return 2;
    // Fonts and painting need a GUI application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    lookUpThen(*text, [out = arguments->out](const engine::LookupResult& result) {
        const QByteArray png = ui::posterPng(result);
        if (png.isEmpty()) {
            std::fprintf(stderr, "sivra: the poster could not be encoded\n");
            QCoreApplication::exit(1);
            return;
        }
        const auto [path, error] = writePoster(out, png);
        if (path.isEmpty()) {
            std::fprintf(stderr, "sivra: %s\n",
                         services::terminalLine(error).toLocal8Bit().constData());
            QCoreApplication::exit(1);
            return;
        }
        // A file name may hold anything a terminal would obey.
        std::printf("%s\n", services::terminalSafe(path).toLocal8Bit().constData());
        const bool written = std::fflush(stdout) == 0;
        if (!written)
            std::fprintf(stderr, "sivra: cannot write to standard output\n");
        QCoreApplication::exit(written ? 0 : 1);
    });
    return app.exec();
}

} // namespace sivra::app
