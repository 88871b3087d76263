// The libraries' one road to the log: lines reach the program's sink whole,
// from any thread, and standard error again once the sink is taken away.

#include "sivra/base/log.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace sivra;

TEST(LogSink, LinesFromManyThreadsArriveWholeAndInOrderPerThread) {
    QStringList received; // guarded by the sink's own lock
    base::setLogSink([&received](const QString& line) { received << line; });
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                base::logLine(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    for (std::thread& thread : threads)
        thread.join();
    base::setLogSink({});
    ASSERT_EQ(received.size(), kThreads * kLines);
    std::vector<int> next(kThreads, 0);
    for (const QString& line : received) {
        const QStringList parts = line.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 4) << line.toStdString();
        const int thread = parts[1].toInt();
        EXPECT_EQ(parts[3].toInt(), next[std::size_t(thread)]++) << line.toStdString();
    }
}

TEST(LogSink, WithoutASinkNothingIsLostOrCaptured) {
    QStringList received;
    base::setLogSink([&received](const QString& line) { received << line; });
    base::setLogSink({});
    base::logLine(QStringLiteral("[SIVRA] to standard error"));
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
