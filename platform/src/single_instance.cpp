#include "sivra/platform/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace sivra::platform {
namespace {

constexpr int kConnectTimeoutMs = 1000;
// A hand-over message is a path and a few arguments; anything far larger is
// not from a copy of this program.
constexpr qsizetype kMaxMessageBytes = 1 << 20;

bool fromThisUser(const QLocalSocket& socket) {
    unsigned uid = 0;
    return peerUserId(socket.socketDescriptor(), uid) && uid == ::getuid();
}

constexpr const char* kDropped = "sivraDropped";
// The running copy's answer once it has taken a message.
constexpr char kTaken[] = "taken\n";
constexpr qsizetype kLengthBytes = 4;

void drop(QLocalSocket* socket) {
    socket->setProperty(kDropped, true);
    socket->abort();
    socket->deleteLater();
}

bool isSocketFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::accept);
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (m_server.isListening()) {
        m_server.close();
        QFile::remove(m_path);
    }
}

QString SingleInstanceGuard::defaultSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/com_kestrun_sivradesktop_si.sock");
}

QByteArray SingleInstanceGuard::encode(const Message& message) {
    QByteArray bytes = message.workingDirectory.toUtf8();
    bytes.append('\0').append('\0');
    for (qsizetype i = 0; i < message.arguments.size(); ++i) {
        if (i > 0)
            bytes.append('\0');
        bytes.append(message.arguments[i].toUtf8());
    }
    return bytes;
}

SingleInstanceGuard::Message SingleInstanceGuard::decode(const QByteArray& bytes) {
    Message message;
    const qsizetype split = bytes.indexOf(QByteArray("\0\0", 2));
    if (split < 0) {
        message.workingDirectory = QString::fromUtf8(bytes);
        return message;
    }
    message.workingDirectory = QString::fromUtf8(bytes.left(split));
    const QByteArray rest = bytes.mid(split + 2);
    if (!rest.isEmpty()) {
        for (const QByteArray& argument : rest.split('\0'))
            message.arguments.append(QString::fromUtf8(argument));
    }
    return message;
}

SingleInstanceGuard::Start SingleInstanceGuard::unguarded(QString reason) {
    m_unguarded = std::move(reason);
    return Start::Unguarded;
}

QByteArray SingleInstanceGuard::frame(const Message& message) {
    const QByteArray payload = encode(message);
    const auto length = quint32(payload.size());
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((length >> shift) & 0xff));
    return bytes + payload;
}

std::optional<qsizetype> SingleInstanceGuard::framedLength(const QByteArray& bytes) {
    if (bytes.size() < kLengthBytes)
        return std::nullopt;
    quint32 length = 0;
    for (int i = 0; i < kLengthBytes; ++i)
        length = (length << 8) | quint8(bytes[i]);
    return qsizetype(length);
}

SingleInstanceGuard::Start SingleInstanceGuard::start(const Message& message) {
    // A relative path would depend on where the program was started.
    if (!QDir::isAbsolutePath(m_path))
        return unguarded(QStringLiteral("the runtime folder is not an absolute path"));
    bool refused = false;
    if (handOver(message, refused))
        return Start::HandedOver;
    if (!refused)
        return unguarded(QStringLiteral("%1 does not answer as a copy of SIVRA").arg(m_path));
    // Nobody listens: a socket left by a crashed copy is removed. Anything
    // else at the path is not ours to delete.
    if (QFileInfo::exists(m_path) && !isSocketFile(m_path))
        return unguarded(QStringLiteral("%1 exists and is not a socket").arg(m_path));
    QFile::remove(m_path);
    if (!listen())
        return unguarded(
            QStringLiteral("cannot listen on %1: %2").arg(m_path, m_server.errorString()));
    m_primary = true;
    // Qt closes a local server whose accept() fails (no descriptors left);
    // the guard opens it again rather than let a second copy start.
    auto* watchdog = new QTimer(this);
    connect(watchdog, &QTimer::timeout, this, &SingleInstanceGuard::keepListening);
    watchdog->start(1000);
    return Start::Primary;
}

// Qt closes a server whose accept() failed, and a user or a cleaner may
// delete the socket file: either way later copies would no longer find
// this one, so the guard listens again, or says once that it cannot.
void SingleInstanceGuard::keepListening() {
    if (!m_primary)
        return;
    const bool fileGone = !isSocketFile(m_path);
    if (m_server.isListening() && !fileGone)
        return;
    if (fileGone && QFileInfo::exists(m_path))
        return reportOff(QStringLiteral("%1 was replaced by something else").arg(m_path));
    m_server.close();
    if (listen())
        m_reportedOff = false;
    else
        reportOff(QStringLiteral("cannot listen on %1: %2").arg(m_path, m_server.errorString()));
}

void SingleInstanceGuard::reportOff(const QString& why) {
    if (m_reportedOff)
        return;
    m_reportedOff = true;
    if (m_lost)
        m_lost(why);
}

bool SingleInstanceGuard::handOverOnly(const Message& message) {
    bool refused = false;
    return QDir::isAbsolutePath(m_path) && handOver(message, refused);
}

// True when the message reached a running copy. `refused` tells whether the
// channel is simply unused (no socket, or nobody listening on it).
bool SingleInstanceGuard::handOver(const Message& message, bool& refused) {
    QLocalSocket socket;
    socket.connectToServer(m_path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        const auto error = socket.error();
        refused = error == QLocalSocket::ServerNotFoundError ||
                  error == QLocalSocket::ConnectionRefusedError;
        return false;
    }
    if (!fromThisUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(frame(message));
    // Taken only when the running copy says so: a copy too busy to read the
    // message in time drops it, and the caller must know.
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (!reply.contains('\n') && clock.elapsed() < kReplyTimeoutMs &&
           socket.state() == QLocalSocket::ConnectedState) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(kReplyTimeoutMs - clock.elapsed()));
        else if (socket.waitForReadyRead(
                     int(std::max<qint64>(1, kReplyTimeoutMs - clock.elapsed()))))
            reply += socket.read(64);
    }
    reply += socket.read(64);
    socket.abort();
    return reply.startsWith(kTaken);
}

bool SingleInstanceGuard::listen() {
    QDir().mkpath(QFileInfo(m_path).path());
    return m_server.listen(m_path);
}

void SingleInstanceGuard::accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(*socket) || m_connections >= kMaxConnections) {
            drop(socket);
            continue;
        }
        watch(socket);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->read(kLengthBytes + kMaxMessageBytes + 1 - buffer->size()));
            const auto length = framedLength(*buffer);
            if (length && *length > kMaxMessageBytes)
                return drop(socket);
            if (!length || buffer->size() < kLengthBytes + *length)
                return;
            if (buffer->size() > kLengthBytes + *length)
                return drop(socket); // more than one message: not from this program
            socket->write(kTaken);
            socket->disconnectFromServer();
            const Message message = decode(buffer->mid(kLengthBytes));
            if (m_handler)
                m_handler(message);
        });
    }
}

// Counted while open, and closed when its whole message has not arrived in
// time: a peer that trickles a byte now and then must not hold a descriptor
// (nor, with fifteen others, the guard) for long.
void SingleInstanceGuard::watch(QLocalSocket* socket) {
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    QTimer::singleShot(kMessageMs, socket, [socket] {
        if (socket->state() == QLocalSocket::ConnectedState && !socket->property(kDropped).toBool())
            drop(socket);
    });
}

} // namespace sivra::platform
