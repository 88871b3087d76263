#include "sivra/platform/single_instance.h"

#include "wait_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// Connects as a foreign program would, writes `message` and closes.
int rawConnect(const QString& path, const QByteArray& message) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const ssize_t written = ::write(fd, message.constData(), size_t(message.size()));
    ::close(fd);
    return written == message.size() ? 0 : -1;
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

    Guard second(socketPath());
    EXPECT_EQ(second.start({QStringLiteral("/b"), {QStringLiteral("sivra"), QStringLiteral("x")}}),
              Guard::Start::HandedOver);
    EXPECT_FALSE(second.isListening());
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
    EXPECT_TRUE(QFile::exists(socketPath()));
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
        ::_exit(rawConnect(socketPath(), Guard::encode({QStringLiteral("/tmp"), {}})) == 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the foreign peer could not connect at all";

    // The same message from this user goes through; the foreign one did not.
    ASSERT_EQ(rawConnect(socketPath(), Guard::encode({QStringLiteral("/tmp"), {}})), 0);
    ASSERT_TRUE(waitUntil([&] { return messages > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, 1);
}

} // namespace
