// The history at 100,000 entries: what one recorded lookup costs, and how
// long the history view takes to show its first page and to answer a search
// (from the call to the rows on screen). Not a Google Benchmark: the figures
// are wall times of a whole path through the history's own thread.
// With --long, the file's size after ENTRIES (default 10,000) lookups each
// longer than what an entry keeps.
//   history_bench [ENTRIES]
//   history_bench --long [ENTRIES]

#include "sivra/services/history.h"
#include "sivra/ui/history_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kWords[] = {"reading", "cat",  "morning", "river",  "window", "garden",
                                  "quiet",   "blue", "letter",  "summer", "bridge", "apple"};

QString textOf(int i) {
    return QStringLiteral("%1 %2 %3 number %4")
        .arg(QString::fromLatin1(kWords[i % 12]), QString::fromLatin1(kWords[(i / 12) % 12]),
             QString::fromLatin1(kWords[(i / 144) % 12]))
        .arg(i);
}

double waitShown(sivra::ui::HistoryView& view, const std::function<void()>& start) {
    QElapsedTimer clock;
    clock.start();
    start();
    while (view.loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(); // the rows' layout and paint
    return double(clock.nsecsElapsed()) / 1e6;
}

// Every lookup longer than the cap in each field: the bound on the file.
int longLookups(int entries) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("h.sqlite"));
    const qsizetype over = 2 * sivra::services::kMaxHistoryFieldChars;
    {
        sivra::services::HistoryStore store(path);
        const QString english(over, QLatin1Char('e'));
        const QString ipa(2 * over, QChar(0x0259));
        const QString chinese(over, QChar(0x4e2d));
        for (int i = 0; i < entries; ++i) {
            const QString text = QString::number(i) + QString(over, QLatin1Char('w'));
            if (store.record({text, english, ipa, chinese, QStringLiteral("mymemory"), i, i, 1},
                             0)) {
                std::fprintf(stderr, "history_bench: recording failed\n");
                return 1;
            }
        }
    }
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += info.size();
    std::printf("%d lookups longer than an entry keeps: %.1f MB on disk (%.1f KB each)\n", entries,
                double(bytes) / 1e6, double(bytes) / 1e3 / entries);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--long")
        return longLookups(argc > 2 ? std::atoi(argv[2]) : 10000);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("h.sqlite"));
    {
        sivra::services::HistoryStore store(path);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < entries; ++i) {
            const QString text = textOf(i);
            if (store.record({text, text, QStringLiteral("/ˈriːdɪŋ/ /ˈkæt/"),
                              QStringLiteral("阅读 猫 早晨"), QStringLiteral("mymemory"), i, i, 1},
                             0)) {
                std::fprintf(stderr, "history_bench: recording failed\n");
                return 1;
            }
        }
        std::printf("record (upsert + commit): %.3f ms each over %d entries\n",
                    double(clock.nsecsElapsed()) / 1e6 / entries, entries);
    }
    sivra::services::History history(path);
    sivra::ui::HistoryView view(history, {[](const auto&) {}, [](const auto&) { return false; },
                                          [](const auto&) { return false; }, [] {}, [] {},
                                          [](const QString&) {}});
    view.resize(440, 290);
    view.show();
    const double first = waitShown(view, [&] { view.reload(); });
    std::printf("open, first page shown: %.1f ms (%lld entries; the SQL driver loads here)\n",
                first, static_cast<long long>(view.total()));
    const double warm = waitShown(view, [&] { view.reload(); });
    std::printf("open again (warm): %.1f ms\n", warm);
    for (const char* search : {"cat", "number 4321", "阅读", "no such words"}) {
        const double ms = waitShown(view, [&] { view.search(QString::fromUtf8(search)); });
        std::printf("search \"%s\": %.1f ms, %lld found\n", search, ms,
                    static_cast<long long>(view.total()));
    }
    return 0;
}
