#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslServer>
#include <QUrl>

#include "wait_until.h"

#include <deque>
#include <functional>

class QTcpSocket;

namespace sivra::testing {

// A loopback HTTPS (or, for local model servers, plain HTTP) stand-in for a
// translation or recognition service. It records every request and answers
// each from a queue; an empty queue answers 500.
class FakeTranslateServer : public QObject {
public:
    enum class Behaviour { Answer, Hang, Reset, Drip };

    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        Behaviour behaviour = Behaviour::Answer;
        QByteArray location; // sent as a Location header when not empty

        static Reply answer(int status, QByteArray body, int delayMs = 0) {
            return {status, std::move(body), delayMs, Behaviour::Answer, {}};
        }
        static Reply redirect(int status, QByteArray location) {
            return {status, {}, 0, Behaviour::Answer, std::move(location)};
        }
        static Reply hang() { return {200, {}, 0, Behaviour::Hang, {}}; }
        static Reply reset() { return {200, {}, 0, Behaviour::Reset, {}}; }
        // The head at once, then the body one byte every `intervalMs`.
        static Reply drip(QByteArray body, int intervalMs) {
            return {200, std::move(body), intervalMs, Behaviour::Drip, {}};
        }
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased
        QByteArray body;

        QByteArray header(const QByteArray& name) const; // empty when absent
        bool hasHeader(const QByteArray& name) const;
    };

    enum class Transport { Tls, Plain };

    explicit FakeTranslateServer(Transport transport = Transport::Tls);

    // Listens on 127.0.0.1 on a free port; false when TLS setup failed.
    bool start();

    QUrl url(const QString& path = QStringLiteral("/functions/v1/translate")) const;
    static QString caFile();

    void enqueue(Reply reply) { m_replies.push_back(std::move(reply)); }
    // Answers requests when the queue is empty.
    void setResponder(std::function<Reply(const Request&)> responder) {
        m_responder = std::move(responder);
    }
    void enqueueTranslation(const QString& translation);

    const QList<Request>& requests() const { return m_requests; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Reply& reply);
    QTcpServer& server();
    const QTcpServer& server() const;

    Transport m_transport;
    QSslServer m_server;
    QTcpServer m_plain;
    std::deque<Reply> m_replies;
    std::function<Reply(const Request&)> m_responder;
    QList<Request> m_requests;
};

} // namespace sivra::testing
