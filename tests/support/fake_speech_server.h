#pragma once

// A stand-in speech-dispatcher on a private socket, speaking as much of its
// protocol (SSIP) as a client that sets the language and rate and speaks
// needs. Its modes are the ways a real one fails a desktop.

#include <QByteArray>
#include <QLocalServer>
#include <QStringList>

namespace sivra::testing {

class FakeSpeechServer : public QObject {
public:
    enum class Mode {
        Answers,     // at once
        Slow,        // each answer 300 ms late
        Silent,      // reads and never answers
        HugeVoices,  // answers, with 13,000 voices to whoever lists them
        ExitsMidway, // closes every connection once the text has come
    };

    explicit FakeSpeechServer(Mode mode, QObject* parent = nullptr);

    bool listen(const QString& socketPath);
    // The address a client is told with SPEECHD_ADDRESS.
    QString address() const;
    // Every command line heard, without its line end; the text of each
    // SPEAK as one entry "TEXT <text>".
    const QStringList& heard() const { return m_heard; }
    int connections() const { return m_connections; }

private:
    void serve(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const QByteArray& line);
    void reply(QLocalSocket* socket, QByteArray text);

    Mode m_mode;
    QLocalServer m_server;
    QStringList m_heard;
    int m_connections = 0;
    int m_nextMessage = 1;
};

} // namespace sivra::testing
