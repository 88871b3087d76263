#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>

namespace sivra::testing {

// A loopback stand-in for Anki's AnkiConnect add-on (protocol version 6).
// It keeps one deck's fronts and answers as Anki does: "canAddNotes" says
// false for a front the deck holds, "addNote" of such a note fails with
// Anki's duplicate error. It records every request; silent, it takes
// connections and never answers.
class StandInAnki : public QObject {
public:
    enum class Manner { Answers, Silent };

    explicit StandInAnki(Manner manner = Manner::Answers);

    quint16 port() const { return m_server.serverPort(); }
    QString url() const;
    const QList<QJsonObject>& requests() const { return m_requests; }
    QStringList actions() const;
    // Fronts already in the deck, as if added earlier.
    void holdFront(const QString& front) { m_fronts.insert(front); }
    const QSet<QString>& fronts() const { return m_fronts; }
    QSet<QString> decks() const { return m_decks; }

private:
    void serve(class QTcpSocket* socket);
    QJsonObject answer(const QJsonObject& request);

    Manner m_manner;
    QTcpServer m_server;
    QList<QJsonObject> m_requests;
    QSet<QString> m_fronts;
    QSet<QString> m_decks;
    qint64 m_nextId = 1496198395707;
};

} // namespace sivra::testing
