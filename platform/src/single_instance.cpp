#include "sivra/platform/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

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

void SingleInstanceGuard::keepListening() {
    if (m_primary && !m_server.isListening() && !QFileInfo::exists(m_path))
        listen();
}

bool SingleInstanceGuard::handOverOnly(const Message& message) {
    bool refused = false;
    return QDir::isAbsolutePath(m_path) && handOver(message, refused);
}

// True when the message reached a running copy. `refused` tells whether the
// channel is simply unused (no socket, or nobody listening on it).
bool SingleInstanceGuard::handOver(const Message& message, bool& refused) {
    QLocalSocket socket;
    socket.connectToServer(m_path, QIODevice::WriteOnly);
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
    socket.write(encode(message));
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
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
        QTimer* idle = watch(socket);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, idle] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes)
                drop(socket);
            else
                idle->start();
        });
        // A message ends when the peer closes; one the guard dropped is none.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!socket->property(kDropped).toBool() && buffer->size() <= kMaxMessageBytes &&
                m_handler)
                m_handler(decode(*buffer));
        });
    }
}

// Counted while open, and closed when it idles: a peer that connects and
// says nothing must not hold a descriptor for good.
QTimer* SingleInstanceGuard::watch(QLocalSocket* socket) {
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kIdleMs);
    connect(idle, &QTimer::timeout, socket, [socket] { drop(socket); });
    idle->start();
    return idle;
}

} // namespace sivra::platform
