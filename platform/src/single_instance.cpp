#include "sivra/platform/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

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

SingleInstanceGuard::Start SingleInstanceGuard::start(const Message& message) {
    bool refused = false;
    if (handOver(message, refused))
        return Start::HandedOver;
    if (!refused)
        return Start::Unguarded;
    // Nobody listens: a socket left by a crashed copy is removed. Anything
    // else at the path is not ours to delete.
    if (QFileInfo::exists(m_path) && !isSocketFile(m_path))
        return Start::Unguarded;
    QFile::remove(m_path);
    return listen() ? Start::Primary : Start::Unguarded;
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
        if (!fromThisUser(*socket)) {
            socket->abort();
            continue;
        }
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() <= kMaxMessageBytes && m_handler)
                m_handler(decode(*buffer));
            delete buffer;
        });
    }
}

} // namespace sivra::platform
