// Records N lookups in a history file, says so, then waits to be killed:
// history_writer PATH N. A test kills it with SIGKILL and reads the file.

#include "sivra/services/history.h"

#include <QCoreApplication>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    sivra::services::HistoryStore store(QString::fromLocal8Bit(argv[1]));
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("lookup number %1").arg(i);
        if (store.record({text, text, QStringLiteral("ˈlʊkʌp"), QStringLiteral("查询"),
                          QStringLiteral("mymemory"), i, i, 1},
                         0))
            return 1;
    }
    std::puts("recorded");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
