#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QLocalSocket;

namespace sivra::platform {

// One running copy per user. The first copy listens on a Unix-domain socket
// in the user's private runtime folder; a later copy connects, hands over its
// working directory and arguments, and ends. Connections are accepted only
// from peers of the same user id, and a later copy talks only to a server of
// its own user.
class SingleInstanceGuard : public QObject {
public:
    enum class Start {
        Primary,    // no other copy: this one listens
        HandedOver, // another copy runs and has the message: end with status 0
        Unguarded,  // the channel is unusable: run without a guard
    };

    struct Message {
        QString workingDirectory;
        QStringList arguments;
    };
    using Handler = std::function<void(const Message&)>;

    explicit SingleInstanceGuard(QString socketPath, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // $XDG_RUNTIME_DIR (or the platform's per-user runtime folder) +
    // "/com_kestrun_sivradesktop_si.sock".
    static QString defaultSocketPath();

    // Working directory (UTF-8), two zero bytes, arguments joined by zero bytes.
    static QByteArray encode(const Message& message);
    static Message decode(const QByteArray& bytes);
    // On the socket: the encoded message's length (4 bytes, big-endian),
    // then the message; the running copy answers "taken\n" once it has it.
    static QByteArray frame(const Message& message);
    static std::optional<qsizetype> framedLength(const QByteArray& bytes);

    // Called for every message a later copy sends, on this object's thread.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Told once, with the reason, when a running guard stops listening and
    // cannot listen again (its socket file taken or unmakeable).
    void setGuardLostHandler(std::function<void(const QString& why)> lost) {
        m_lost = std::move(lost);
    }

    Start start(const Message& message);
    // Hands the message to a running copy without ever listening; false
    // when none runs (or the channel is unusable).
    bool handOverOnly(const Message& message);

    bool isListening() const { return m_server.isListening(); }
    // Why start() answered Unguarded, for the one line that says so.
    QString unguardedReason() const { return m_unguarded; }

    // Connections held at once; more are dropped at once.
    static constexpr int kMaxConnections = 16;
    // A connection whose whole message has not arrived this long after it
    // opened is closed.
    static constexpr int kMessageMs = 2000;
    // How long a later copy waits for the running copy to confirm.
    static constexpr qint64 kReplyTimeoutMs = 3000;

private:
    Start unguarded(QString reason);
    bool handOver(const Message& message, bool& refused);
    bool listen();
    void accept();
    void watch(QLocalSocket* socket);
    void keepListening();
    void reportOff(const QString& why);

    QString m_path;
    QLocalServer m_server;
    Handler m_handler;
    std::function<void(const QString& why)> m_lost;
    QString m_unguarded;
    int m_connections = 0;
    bool m_primary = false;
    bool m_reportedOff = false;
};

// The user id of the process at the other end of a connected Unix-domain
// socket; false when it cannot be determined.
bool peerUserId(qintptr socketDescriptor, unsigned& uid);

} // namespace sivra::platform
