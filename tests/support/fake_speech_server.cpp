/*
 * Plays a line-based speech server on a local socket, with a mode that chooses how it misbehaves.
 * Each connection gets its own buffer and text flag in serve, which splits the input into lines,
 * records them and passes commands to answer; answer picks the reply text and reply sends it, at
 * once or late. The list of heard lines and the message counter are shared by all connections.
 */
#include "fake_speech_server.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace sivra::testing {

FakeSpeechServer::FakeSpeechServer(Mode mode, QObject* parent) : QObject(parent), m_mode(mode) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

bool FakeSpeechServer::listen(const QString& socketPath) {
    // A socket file left by a run that was killed would otherwise make listen fail.
    QLocalServer::removeServer(socketPath);
    return m_server.listen(socketPath);
}

QString FakeSpeechServer::address() const {
    return QStringLiteral("unix_socket:") + m_server.fullServerName();
}

void FakeSpeechServer::serve(QLocalSocket* socket) {
    ++m_connections;
    // Held by the readyRead lambda, so both outlive this call and keep a half-received line or
    // message until more data arrives.
    auto buffer = std::make_shared<QByteArray>();
    auto receivingText = std::make_shared<bool>(false);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, receivingText] {
        *buffer += socket->readAll();
        qsizetype end = 0;
        // answer may abort the socket, so isOpen is checked again before each line; the object
        // itself survives the loop because deleteLater waits for the event loop.
        while (socket->isOpen() && (end = buffer->indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer->left(end);
            buffer->remove(0, end + 2);
            if (*receivingText) {
                if (line == ".") {
                    *receivingText = false;
                    answer(socket, QByteArrayLiteral("."));
                } else {
                    m_heard << QStringLiteral("TEXT ") + QString::fromUtf8(line);
                }
                continue;
            }
            m_heard << QString::fromUtf8(line);
            // Set even when the mode is silent, so the lines that follow are still recorded as
            // text and not taken for commands.
            if (line.toUpper() == "SPEAK")
                *receivingText = true;
            answer(socket, line);
        }
    });
}

void FakeSpeechServer::answer(QLocalSocket* socket, const QByteArray& line) {
    if (m_mode == Mode::Silent)
        return;
    QByteArray text;
    if (line.toUpper() == "SPEAK") {
        text = "230 OK RECEIVING DATA\r\n";
    } else if (line == ".") {
        if (m_mode == Mode::ExitsMidway) {
            socket->abort();
            return;
        }
        // A dash after the code means more lines follow, a space marks the last: the first carries
        // the message number, the second ends the reply.
        text = "225-" + QByteArray::number(m_nextMessage++) + "\r\n225 OK MESSAGE QUEUED\r\n";
    } else if (line.toUpper().startsWith("LIST SYNTHESIS_VOICES")) {
        // 13000 rows come to roughly 390 kB, far more than one read is likely to return.
        const int voices = m_mode == Mode::HugeVoices ? 13000 : 1;
        for (int i = 0; i < voices; ++i)
            text += "249-voice" + QByteArray::number(i) + "\ten\tvariant" + QByteArray::number(i) +
                    "\r\n";
        text += "249 OK VOICE LIST SENT\r\n";
    } else if (line.toUpper().startsWith("QUIT")) {
        text = "231 HAPPY HACKING\r\n";
    } else {
        text = "200 OK\r\n";
    }
    reply(socket, std::move(text));
}

void FakeSpeechServer::reply(QLocalSocket* socket, QByteArray text) {
    if (m_mode != Mode::Slow) {
        socket->write(text);
        return;
    }
    // The timer keeps the event loop free while it waits, and with the socket as its context it
    // does not fire once the socket is gone.
    QTimer::singleShot(300, socket, [socket = QPointer<QLocalSocket>(socket), text] {
        if (socket)
            socket->write(text);
    });
}

} // namespace sivra::testing
