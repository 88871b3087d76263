// Resident memory across many networked translations: 2,000 requests to the
// loopback HTTPS fake (its own process, so only the client is measured),
// RSS printed every 250. Not a Google Benchmark: what matters is whether the
// figure levels off.

#include "fake_translate_server.h"
#include "sivra/services/translation_client.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 2000;
    QProcess server;
    server.start(QStringLiteral(SIVRA_FAKE_TRANSLATE), {});
    if (!server.waitForReadyRead(10000))
        return 1;
    const QString endpoint = QString::fromUtf8(server.readLine().trimmed());
    sivra::services::TranslationConfig config{endpoint, QStringLiteral("key"),
                                              sivra::testing::FakeTranslateServer::caFile()};
    if (argc > 2)
        config.requestTimeoutMs = std::atoi(argv[2]);
    sivra::services::TranslationClient client(config);
    for (int i = 0; i <= total; ++i) {
        if (i % 250 == 0)
            std::printf("after %5d lookups: RSS %ld KiB\n", i, residentKiB());
        bool done = false;
        client.translate(QStringLiteral("Hello %1").arg(i), QStringLiteral("Simplified Chinese"),
                         [&](sivra::engine::Translation) { done = true; });
        sivra::testing::waitUntil([&] { return done; }, 10000);
    }
    return 0;
}
