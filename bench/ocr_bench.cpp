// Offline recognition of a 1000 × 600 screenshot of text (20 lines of 14 px
// type), end to end through the ocr_image command: file read, the Tesseract
// helper process, cleaning. Runs offscreen.

#include "sivra/services/ocr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// The returned path lies inside `dir`, which deletes its contents when destroyed, so the caller
// must keep `dir` alive while the file is needed. Drawing text needs a running GUI application.
QString screenshot(const QTemporaryDir& dir) {
    QImage image(1000, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    // Baselines stand 28 px apart, from y = 28 for the first line to 28 + 28 * 19 = 560 for the
    // last, inside the 600 px height.
    for (int line = 0; line < 20; ++line)
        painter.drawText(QPoint(20, 28 + 28 * line),
                         QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog "
                                        "while the phonetic transcription appears above.")
                             .arg(line + 1));
    painter.end();
    const QString path = dir.filePath(QStringLiteral("screenshot.png"));
    image.save(path);
    return path;
}

void BM_OfflineOcr(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = screenshot(dir);
    sivra::services::OcrConfig config;
    config.offline = true;
    config.helper = QStringLiteral(SIVRA_OCR_HELPER);
    sivra::services::OcrService service(config);
    for (auto _ : state) {
        std::optional<sivra::services::TextOutcome> outcome;
        // The callback writes into this iteration's `outcome`. If it has run before recognise
        // returns, the wait below is skipped; otherwise events are processed until it runs or 60
        // seconds pass.
        service.recognise(path, [&](const sivra::services::TextOutcome& o) { outcome = o; });
        QDeadlineTimer deadline(60000);
        while (!outcome && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // An empty outcome means the deadline passed; a set one may still report failure through
        // `ok`.
        if (!outcome || !outcome->ok)
            state.SkipWithError("recognition failed");
        else
            benchmark::DoNotOptimize(outcome->text);
    }
}
BENCHMARK(BM_OfflineOcr)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
