#include "sivra/platform/single_instance.h"

#include "wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sivra::platform;
using Guard = SingleInstanceGuard;
using sivra::testing::waitUntil;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString socketPath() const { return m_dir.path() + QStringLiteral("/guard.sock"); }

    QTemporaryDir m_dir;
};

// Connects and says nothing, as a stuck or hostile peer would.
int silentConnection(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connects as a foreign program would, writes `message` and closes.
int rawConnect(const QString& path, const QByteArray& message) {
    const int fd = silentConnection(path);
    if (fd < 0)
        return -1;
    const ssize_t written = ::write(fd, message.constData(), size_t(message.size()));
    ::close(fd);
    return written == message.size() ? 0 : -1;
}

// A later copy is another process; in a test it is another thread, so this
// one can serve the running copy's event loop while the later one waits for
// its confirmation.
Guard::Start startFromThread(const QString& path, const Guard::Message& message) {
    std::atomic<int> result{-1};
    std::thread later([&] {
        Guard guard(path);
        result = int(guard.start(message));
    });
    waitUntil([&] { return result >= 0; }, 10000);
    later.join();
    return Guard::Start(result.load());
}

bool handOverFromThread(const QString& path, const Guard::Message& message, int waitMs = 5000) {
    std::atomic<int> taken{-1};
    std::thread later([&] {
        Guard guard(path);
        taken = guard.handOverOnly(message) ? 1 : 0;
    });
    EXPECT_TRUE(waitUntil([&] { return taken >= 0; }, waitMs));
    later.join();
    return taken == 1;
}

TEST(SingleInstanceMessage, EncodesDirectoryThenArguments) {
    const Guard::Message message{QStringLiteral("/home/u/文档"),
                                 {QStringLiteral("/usr/bin/sivra"), QStringLiteral("--x")}};
    const QByteArray bytes = Guard::encode(message);
    EXPECT_EQ(bytes, QByteArray("/home/u/\xe6\x96\x87\xe6\xa1\xa3\0\0/usr/bin/sivra\0--x", 34));
    const auto back = Guard::decode(bytes);
    EXPECT_EQ(back.workingDirectory, message.workingDirectory);
    EXPECT_EQ(back.arguments, message.arguments);

    const auto noSeparator = Guard::decode("just text");
    EXPECT_EQ(noSeparator.workingDirectory, QStringLiteral("just text"));
    EXPECT_TRUE(noSeparator.arguments.isEmpty());
}

TEST_F(SingleInstanceTest, SecondCopyHandsOverToTheFirst) {
    Guard first(socketPath());
    std::optional<Guard::Message> received;
    first.setHandler([&](const Guard::Message& m) { received = m; });
    ASSERT_EQ(first.start({QStringLiteral("/a"), {QStringLiteral("sivra")}}),
              Guard::Start::Primary);

    EXPECT_EQ(startFromThread(socketPath(), {QStringLiteral("/b"),
                                             {QStringLiteral("sivra"), QStringLiteral("x")}}),
              Guard::Start::HandedOver);
    ASSERT_TRUE(waitUntil([&] { return received.has_value(); }));
    EXPECT_EQ(received->workingDirectory, QStringLiteral("/b"));
    EXPECT_EQ(received->arguments, (QStringList{QStringLiteral("sivra"), QStringLiteral("x")}));
}

TEST_F(SingleInstanceTest, StaleSocketIsReplacedAndRemovedAtExit) {
    // A socket file nobody listens on, as a crashed copy leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath()).constData(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(socketPath()));
    {
        Guard guard(socketPath());
        EXPECT_EQ(guard.start({}), Guard::Start::Primary);
        EXPECT_TRUE(guard.isListening());
    }
    EXPECT_FALSE(QFile::exists(socketPath()));
}

TEST_F(SingleInstanceTest, OtherFilesAtThePathAreLeftAlone) {
    QFile file(socketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a socket");
    file.close();
    Guard guard(socketPath());
    EXPECT_EQ(guard.start({}), Guard::Start::Unguarded);
    EXPECT_EQ(guard.unguardedReason(),
              socketPath() + QStringLiteral(" exists and is not a socket"));
    EXPECT_TRUE(QFile::exists(socketPath()));
}

TEST_F(SingleInstanceTest, ARelativeRuntimeFolderLeavesTheGuardOffWithAReason) {
    Guard guard(QStringLiteral("run/guard.sock"));
    EXPECT_EQ(guard.start({}), Guard::Start::Unguarded);
    EXPECT_EQ(guard.unguardedReason(),
              QStringLiteral("the runtime folder is not an absolute path"));
}

TEST_F(SingleInstanceTest, SilentPeersAreCappedAndClosedWhenTheirTimeIsUp) {
    Guard guard(socketPath());
    int messages = 0;
    guard.setHandler([&](const Guard::Message&) { ++messages; });
    ASSERT_EQ(guard.start({}), Guard::Start::Primary);
    std::vector<int> peers;
    for (int i = 0; i < Guard::kMaxConnections + 8; ++i)
        peers.push_back(silentConnection(socketPath()));
    // The ones past the cap are dropped at once: reading gives end of file.
    waitUntil([] { return false; }, 300);
    char byte = 0;
    EXPECT_EQ(::read(peers.back(), &byte, 1), 0) << "a connection past the cap is closed";
    // The others are closed when their time for a message is up.
    waitUntil([] { return false; }, Guard::kMessageMs + 500);
    EXPECT_EQ(::read(peers.front(), &byte, 1), 0) << "a silent connection is closed";
    for (int fd : peers)
        ::close(fd);
    ASSERT_EQ(rawConnect(socketPath(), Guard::frame({QStringLiteral("/tmp"), {}})), 0);
    EXPECT_TRUE(waitUntil([&] { return messages == 1; }));
}

// Peers that send a byte now and then cannot hold the guard: each must
// deliver its whole message in time. A hand-over the running copy could not
// take is reported as such; once the slow peers are cut, hand-overs work.
TEST_F(SingleInstanceTest, SlowSendersAreCutAndHandOversAreConfirmed) {
    Guard guard(socketPath());
    int messages = 0;
    guard.setHandler([&](const Guard::Message&) { ++messages; });
    ASSERT_EQ(guard.start({}), Guard::Start::Primary);
    std::vector<int> slow;
    for (int i = 0; i < Guard::kMaxConnections; ++i) {
        slow.push_back(silentConnection(socketPath()));
        (void)::write(slow.back(), "\0\0\0\x40", 4); // a message of 64 bytes, to come
    }
    QElapsedTimer clock;
    clock.start();
    bool cut = false;
    char byte = 0;
    while (!cut && clock.elapsed() < Guard::kMessageMs * 3) {
        for (int fd : slow)
            (void)::write(fd, "x", 1);
        waitUntil([] { return false; }, 200);
        cut = ::recv(slow.front(), &byte, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_TRUE(cut) << "a trickling peer is cut";
    EXPECT_LT(clock.elapsed(), Guard::kMessageMs + 1500);

    // Hand-over from another thread: this one serves the guard.
    EXPECT_TRUE(
        handOverFromThread(socketPath(), {QStringLiteral("/b"), {QStringLiteral("sivra")}}));
    EXPECT_EQ(messages, 1);
    for (int fd : slow)
        ::close(fd);
}

TEST_F(SingleInstanceTest, AHandOverNobodyConfirmsFails) {
    // A listener that accepts and reads but never answers, as a copy of an
    // older or stuck program would.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(socketPath()));
    std::vector<QLocalSocket*> held;
    QObject::connect(&mute, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* s = mute.nextPendingConnection())
            held.push_back(s);
    });
    EXPECT_FALSE(handOverFromThread(socketPath(), {QStringLiteral("/b"), {}},
                                    int(Guard::kReplyTimeoutMs) + 3000));
}

TEST_F(SingleInstanceTest, ADeletedSocketFileIsMadeAgain) {
    Guard guard(socketPath());
    int messages = 0;
    guard.setHandler([&](const Guard::Message&) { ++messages; });
    ASSERT_EQ(guard.start({}), Guard::Start::Primary);
    ASSERT_TRUE(QFile::remove(socketPath()));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(socketPath()); }, 3000))
        << "the guard listens again";
    EXPECT_TRUE(handOverFromThread(socketPath(), {QStringLiteral("/b"), {}}));
    EXPECT_EQ(messages, 1);
}

TEST_F(SingleInstanceTest, RunningOutOfDescriptorsDoesNotEndTheGuard) {
    Guard guard(socketPath());
    int messages = 0;
    guard.setHandler([&](const Guard::Message&) { ++messages; });
    ASSERT_EQ(guard.start({}), Guard::Start::Primary);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int probe = ::dup(0);
    ::close(probe);
    rlimit low = saved;
    low.rlim_cur = rlim_t(probe + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // Clients take every descriptor left, so the server's accept() fails.
    std::vector<int> peers;
    for (int fd; (fd = silentConnection(socketPath())) >= 0 && peers.size() < 64;)
        peers.push_back(fd);
    waitUntil([] { return false; }, 300);
    for (int fd : peers)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(waitUntil([&] { return guard.isListening() && QFile::exists(socketPath()); }, 3000))
        << "the guard listens again";
    EXPECT_EQ(startFromThread(socketPath(), {QStringLiteral("/b"), {}}), Guard::Start::HandedOver);
    EXPECT_TRUE(waitUntil([&] { return messages >= 1; }));
}

TEST_F(SingleInstanceTest, ConnectionsFromAnotherUserAreRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    Guard guard(socketPath());
    int messages = 0;
    guard.setHandler([&](const Guard::Message&) { ++messages; });
    ASSERT_EQ(guard.start({}), Guard::Start::Primary);
    // Let anyone reach the socket, so only the peer check stands in the way.
    QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(socketPath(), QFileDevice::Permissions(0x7777));

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(rawConnect(socketPath(), Guard::frame({QStringLiteral("/tmp"), {}})) == 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the foreign peer could not connect at all";

    // The same message from this user goes through; the foreign one did not.
    ASSERT_EQ(rawConnect(socketPath(), Guard::frame({QStringLiteral("/tmp"), {}})), 0);
    ASSERT_TRUE(waitUntil([&] { return messages > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, 1);
}

} // namespace
