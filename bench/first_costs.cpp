// What a process pays once, the first time it looks something up, against
// what the same work costs the second time: each one-time cost in
// milliseconds. One fresh process per run (RUNS, default 7); medians.
// Runs offscreen; SPEAK_HELPER names sivra-speak to time its start.
//
//   build/bench/first_costs [SPEAK_HELPER]

#include "sivra/engine/annotate.h"
#include "sivra/engine/lookup.h"
#include "sivra/ui/result_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QSslConfiguration>

#include <cstdio>
#include <functional>

namespace {

double timed(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void report(const char* what, const std::function<void()>& work) {
    const double first = timed(work);
    const double second = timed(work);
    std::printf("%-44s first %7.2f ms, again %7.2f ms\n", what, first, second);
}

sivra::engine::LookupResult sample(const std::string& text) {
    sivra::engine::LookupResult result;
    result.sourceText = result.englishText = text;
    result.words = sivra::engine::annotateText(text);
    result.translation = "暖";
    return result;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    report("annotate a sentence (lexicon, rules)",
           [] { sivra::engine::annotateText("Warm words, read quickly."); });
    report("annotate an unknown word (learned model)",
           [] { sivra::engine::annotateText("Zorblatt"); });
    const auto result = sample("Warm words, read quickly.");
    report("result view: lay out and draw (fonts, glyphs)", [&result] {
        sivra::ui::ResultView view;
        view.resize(438, 220);
        view.setResult(result, false);
        QPixmap canvas(view.size());
        view.render(&canvas);
    });
    report("TLS configuration (backend, authorities)",
           [] { QSslConfiguration::defaultConfiguration(); });
    if (argc > 1) {
        report("speech helper: spawn, then stop", [argv] {
            QProcess helper;
            helper.start(QString::fromLocal8Bit(argv[1]), {});
            helper.waitForStarted();
            helper.closeWriteChannel();
            helper.waitForFinished();
        });
    }
    return 0;
}
