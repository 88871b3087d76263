/*
 * Listens on loopback over TLS or plain TCP, gathers each connection's bytes until one HTTP
 * request is whole, records it and sends back a chosen reply. Control runs from accept through
 * readFrom, which picks the reply, to a timer that calls respond. Everything happens on Qt's event
 * loop, so the caller has to keep that loop turning, and url gives a usable port only after start
 * has succeeded.
 */
#include "fake_translate_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

namespace sivra::testing {
namespace {

QString tlsFile(const char* name) {
    return QStringLiteral(SIVRA_TEST_DATA_DIR "/tls/") + QLatin1String(name);
}

// A file that cannot be opened gives an empty array, which start then notices as a null
// certificate or key.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray FakeTranslateServer::Request::header(const QByteArray& name) const {
    // Stored names were lower-cased by readFrom, so only the argument needs lowering here. When a
    // header is repeated, the first one wins.
    for (const auto& [key, value] : headers) {
        if (key == name.toLower())
            return value;
    }
    return {};
}

// Tells a header sent with an empty value from one that is absent, which header() cannot do.
bool FakeTranslateServer::Request::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first == name.toLower())
            return true;
    }
    return false;
}

FakeTranslateServer::FakeTranslateServer(Transport transport) : m_transport(transport) {
    // On a TLS server this signal comes once the handshake is done, while newConnection can come
    // before the socket is ready to hand out.
    connect(&server(), &QTcpServer::pendingConnectionAvailable, this, &FakeTranslateServer::accept);
}

QTcpServer& FakeTranslateServer::server() {
    return m_transport == Transport::Tls ? static_cast<QTcpServer&>(m_server) : m_plain;
}

const QTcpServer& FakeTranslateServer::server() const {
    return m_transport == Transport::Tls ? static_cast<const QTcpServer&>(m_server) : m_plain;
}

QString FakeTranslateServer::caFile() {
    return tlsFile("ca.pem");
}

bool FakeTranslateServer::start() {
    // Port 0 lets the system pick a free port, which url() reads back from the server.
    if (m_transport == Transport::Plain)
        return m_plain.listen(QHostAddress::LocalHost, 0);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(readFile(tlsFile("server.pem")), QSsl::Pem));
    ssl.setPrivateKey(QSslKey(readFile(tlsFile("server.key")), QSsl::Rsa, QSsl::Pem));
    // Checked before listening, so bad key files show up as a failed start and not later as failed
    // handshakes.
    if (ssl.localCertificate().isNull() || ssl.privateKey().isNull())
        return false;
    m_server.setSslConfiguration(ssl);
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl FakeTranslateServer::url(const QString& path) const {
    const char* scheme = m_transport == Transport::Tls ? "https" : "http";
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(QLatin1String(scheme))
                    .arg(server().serverPort())
                    .arg(path));
}

void FakeTranslateServer::enqueueTranslation(const QString& translation) {
    QJsonObject body{{QStringLiteral("translation"), translation}};
    enqueue(Reply::answer(200, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

void FakeTranslateServer::accept() {
    while (server().hasPendingConnections()) {
        QTcpSocket* socket = server().nextPendingConnection();
        if (!socket)
            continue;
        // The unparsed bytes live on the socket itself, so connections cannot mix their data and
        // the buffer goes away with its socket.
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Parses one HTTP/1.1 request once its head and Content-Length body are in.
void FakeTranslateServer::readFrom(QTcpSocket* socket) {
    // One read may bring any piece of a request, so the head is looked for in all that has come so
    // far.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        QByteArray name = lines[i].left(colon).trimmed().toLower();
        QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        request.headers.append({name, value});
    }
    // The 4 is the blank line's "\r\n\r\n". With headEnd at 100 and a length of 20, 124 bytes must
    // be in; until then nothing is recorded and the next read parses the head again.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty("buffer", buffer.mid(headEnd + 4 + length));
    m_requests.append(request);

    // A queued reply goes before the responder, and the request is already recorded, so one that
    // is left hanging still shows in requests().
    Reply reply = !m_replies.empty() ? m_replies.front()
                  : m_responder      ? m_responder(request)
                                     : Reply::answer(500, "{}");
    if (!m_replies.empty())
        m_replies.pop_front();
    // With the socket as context, the call is dropped if the socket is deleted during the delay.
    // For a drip, delayMs is also the gap between bytes, so its head leaves one interval after the
    // request.
    QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { respond(socket, reply); });
}

void FakeTranslateServer::respond(QTcpSocket* socket, const Reply& reply) {
    // The connection stays open without a byte sent, so the client has to give up by itself.
    if (reply.behaviour == Behaviour::Hang)
        return;
    if (reply.behaviour == Behaviour::Reset) {
        socket->abort();
        return;
    }
    // Content-Length counts the whole body even for a drip, so the client knows that more is due.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Fake\r\n" +
                      "Content-Type: application/json\r\n" +
                      "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n" +
                      "Connection: close\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    if (reply.behaviour == Behaviour::Drip) {
        socket->write(head + "\r\n");
        auto* timer = new QTimer(socket);
        // The lambda's own captures are const, so the count sits behind a shared pointer where
        // each tick can advance it.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = reply.body] {
            // The close takes a tick of its own: a 3-byte body at 100 ms sends bytes at 100, 200
            // and 300 ms after the head and closes at 400.
            if (*sent == body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.delayMs);
        return;
    }
    socket->write(head + "\r\n" + reply.body);
    // Closes only after the bytes still waiting have been written, unlike the abort used for a
    // reset.
    socket->disconnectFromHost();
}

} // namespace sivra::testing
