// The history reader opens a file that may be anything: a damaged history,
// another program's database, random bytes. Each input is written as the
// history file, listed and searched (never a crash, the rows or a cause),
// and, when damaged, moved aside, which keeps it and salvages its rows.

#include "sivra/services/history.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_history_file";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sivra-history.sqlite"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    using sivra::services::HistoryFailure;
    sivra::services::HistoryStore store(path);
    const sivra::services::HistoryPage page = store.page({}, 0, -1);
    require(page.failure || page.entries.size() == page.total);
    for (const auto& entry : page.entries)
        require(!entry.text.isNull());
    store.page(QStringLiteral("a%_"), 0, 10);
    if (page.failure == HistoryFailure::Damaged) {
        const sivra::services::MovedAside moved = store.moveAside();
        require(moved.failure || QFile::exists(moved.keptAs));
    }
    return 0;
}
