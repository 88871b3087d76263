#include "stand_in_anki.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

namespace sivra::testing {
namespace {

QJsonObject result(const QJsonValue& value) {
    return {{QStringLiteral("result"), value}, {QStringLiteral("error"), QJsonValue::Null}};
}

QJsonObject error(const QString& text) {
    return {{QStringLiteral("result"), QJsonValue::Null}, {QStringLiteral("error"), text}};
}

// A note without a "Front" field gives an empty string, so all such notes count as duplicates of
// one another.
QString frontOf(const QJsonObject& note) {
    return note.value(QStringLiteral("fields"))
        .toObject()
        .value(QStringLiteral("Front"))
        .toString();
}

} // namespace

StandInAnki::StandInAnki(Manner manner) : m_manner(manner) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    // With no port named, the system picks one. If listening fails, port() stays 0, which a caller
    // can check.
    m_server.listen(QHostAddress::LocalHost);
}

QString StandInAnki::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QStringList StandInAnki::actions() const {
    QStringList names;
    for (const QJsonObject& request : m_requests)
        names << request.value(QStringLiteral("action")).toString();
    return names;
}

// Requests one after another on a kept-alive connection; each read adds to
// what came before until a whole request is in.
void StandInAnki::serve(QTcpSocket* socket) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        if (m_manner == Manner::Silent) {
            socket->readAll();
            return;
        }
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        // One read may hold several requests or only part of one, so whole ones are taken off the
        // front and the rest is kept for the next read.
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                break;
            const QByteArray head = buffer.left(headEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // The 15 skips "content-length:" itself. When this is the last header no '\r' follows
            // it in head, and the negative count then makes mid run to the end.
            const qsizetype length =
                at < 0 ? 0
                       : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (buffer.size() < headEnd + 4 + length)
                break;
            const QJsonObject request =
                QJsonDocument::fromJson(buffer.mid(headEnd + 4, length)).object();
            buffer.remove(0, headEnd + 4 + length);
            m_requests.append(request);
            const QByteArray body = QJsonDocument(answer(request)).toJson(QJsonDocument::Compact);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        socket->setProperty("buffer", buffer);
    });
}

QJsonObject StandInAnki::answer(const QJsonObject& request) {
    if (request.value(QStringLiteral("version")).toInt() != 6)
        return error(QStringLiteral("unsupported version"));
    const QString action = request.value(QStringLiteral("action")).toString();
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();
    if (action == QStringLiteral("version"))
        return result(6);
    if (action == QStringLiteral("createDeck")) {
        m_decks.insert(params.value(QStringLiteral("deck")).toString());
        return result(1);
    }
    if (action == QStringLiteral("canAddNotes")) {
        QJsonArray answers;
        for (const QJsonValue& note : params.value(QStringLiteral("notes")).toArray())
            answers.append(!m_fronts.contains(frontOf(note.toObject())));
        return result(answers);
    }
    if (action == QStringLiteral("addNotes")) {
        // AnkiConnect answers each note with its id, or null where it added none.
        QJsonArray ids;
        for (const QJsonValue& note : params.value(QStringLiteral("notes")).toArray()) {
            const QString front = frontOf(note.toObject());
            if (m_fronts.contains(front)) {
                ids.append(QJsonValue::Null);
                continue;
            }
            m_fronts.insert(front);
            ids.append(m_nextId++);
        }
        return result(ids);
    }
    if (action == QStringLiteral("addNote")) {
        const QString front = frontOf(params.value(QStringLiteral("note")).toObject());
        if (m_fronts.contains(front))
            return error(QStringLiteral("cannot create note because it is a duplicate"));
        m_fronts.insert(front);
        return result(m_nextId++);
    }
    return error(QStringLiteral("unsupported action"));
}

} // namespace sivra::testing
