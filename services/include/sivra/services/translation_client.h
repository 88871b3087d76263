#pragma once

#include "sivra/services/failure.h"

#include "sivra/engine/lookup.h"
#include "sivra/services/http_scope.h"
#include "sivra/services/translation_config.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;

namespace sivra::services {

class TranslationProtocol;
struct HttpCall;

// What an answer says of one word: a dictionary's senses, a line each
// ("n. 光；光线"), or the word's translation as the only line.
struct WordSenses {
    QStringList lines;
    bool fromDictionary = false;
};

// A word's senses as the card shows them, or why there are none.
struct WordSensesOutcome {
    WordSenses senses;
    std::optional<engine::TranslationFailure> failure{};
};

// Sends one text to the configured translation service and hands back its
// translation, or why there is none. A
// text longer than the service takes in one request is sent in pieces, cut
// at line and sentence ends, one after another (paced for services that
// allow one request a second), and the answers are joined in order. A new
// text supersedes the pieces of an older one still waiting: the newest
// lookup is never queued behind a stale one. Callbacks run on the thread
// that owns the client, always after translate() has returned, and never
// after the client is destroyed.
class TranslationClient : public QObject {
public:
    using Clock = std::function<QDateTime()>;
    using Callback = std::function<void(engine::Translation)>;

    static constexpr int kDefaultTransferTimeoutMs = 20000;

    explicit TranslationClient(TranslationConfig config, QObject* parent = nullptr);
    ~TranslationClient() override;

    // Why requests cannot go anywhere (an unknown provider, an address
    // outside the allowed schemes), or empty. Never contains a key.
    QString refusal() const;

    // For tests: the clock that dates requests, and a shorter time-out.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    // Answers larger than this are abandoned (4 MiB by default).
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    void translate(const QString& text, const QString& target, Callback done);

    // One word's senses from the service's dictionary where it has one
    // (Youdao's explanations, a chat model asked for them), else the
    // word's translation. A word asked for never supersedes a text being
    // translated, nor is superseded by one.
    using WordCallback = std::function<void(WordSensesOutcome)>;
    void lookUpWord(const QString& word, WordCallback done);
    bool hasDictionary() const;

    // A text cut into requests of at most `maxBytes` of UTF-8, at line ends,
    // then sentence ends, then spaces, then anywhere between characters.
    // Each piece keeps the white space that followed it.
    static QStringList splitForRequests(const QString& text, int maxBytes);

    // The client as the engine's translation function.
    engine::TranslateFunction translateFunction();

private:
    struct Job;
    QNetworkRequest makeRequest(const HttpCall& call) const;
    void sendNext(const std::shared_ptr<Job>& job);
    void send(const std::shared_ptr<Job>& job);
    void prepareTls();
    void finish(QNetworkReply* reply, const std::shared_ptr<Job>& job);
    void failLater(Callback done, engine::TranslationFailure why);
    std::optional<engine::TranslationFailure> refusedBeforeSending() const;
    QString notSetUp() const;

    TranslationConfig m_config;
    std::unique_ptr<TranslationProtocol> m_protocol;
    QString m_keyRefusal; // why a key cannot be sent; empty when both can
    QUrl m_endpoint;
    HttpScope m_scope;
    // Made off the window's thread for the first request, which waits in
    // m_waitingForTls meanwhile (see prepareTls).
    std::optional<QSslConfiguration> m_ssl;
    bool m_preparingTls = false;
    std::vector<std::shared_ptr<Job>> m_waitingForTls;
    Clock m_clock;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    qint64 m_maxAnswerBytes = 4 * 1024 * 1024;
    static constexpr int kRequestsPerCacheClear = 32;
    int m_inFlight = 0;
    int m_finished = 0;
    quint64 m_newestJob = 0;
    QElapsedTimer m_sinceLastSend;
    // Made for the first request: Qt's network code stays out of the
    // memory of a start that never translates.
    QNetworkAccessManager& network();
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// What `config`'s service makes of an answer with this HTTP status and body,
// as the client reads an answer that arrived whole: the reader of outside
// bytes each service has, for fuzzing and tests.
engine::Translation readServiceAnswer(const TranslationConfig& config, int status,
                                      const QByteArray& body);
// The same for the answer to a word's request.
WordSensesOutcome readWordAnswer(const TranslationConfig& config, int status,
                                 const QByteArray& body);

// The translation failure a service's or the network's failure amounts to;
// the detail is cut to a length a message can show and never holds a key.
engine::TranslationFailure translationFailure(const Failure& failure);

} // namespace sivra::services
