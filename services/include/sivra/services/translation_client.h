#pragma once

#include "sivra/services/failure.h"

#include "sivra/engine/lookup.h"
#include "sivra/services/http_scope.h"
#include "sivra/services/settings.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace sivra::services {

class TranslationProtocol;

// Sends one text to the configured translation service (the translation
// function, a chat-completions server or LibreTranslate) and hands back its
// translation,
// or none on any failure. Failures are silent by design: the caller decides
// what the user sees. Callbacks run on the thread that owns the client, always
// after translate() has returned, and never after the client is destroyed.
class TranslationClient : public QObject {
public:
    using Clock = std::function<QDateTime()>;
    using Callback = std::function<void(std::optional<QString>)>;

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
    // Told why each failed request failed (status, TLS, time, size, scope);
    // the text never holds a key.
    void setFailureReporter(std::function<void(const Failure&)> report) {
        m_reportFailure = std::move(report);
    }

    void translate(const QString& text, const QString& target, Callback done);

    // The client as the engine's translation function.
    engine::TranslateFunction translateFunction();

private:
    QNetworkRequest makeRequest(const QUrl& url) const;
    void finish(QNetworkReply* reply, const Callback& done);
    void failLater(Callback done);
    void report(const Failure& failure) const;
    QString notSetUp() const;

    TranslationConfig m_config;
    std::unique_ptr<TranslationProtocol> m_protocol;
    QString m_keyRefusal; // why a key cannot be sent; empty when both can
    QUrl m_endpoint;
    HttpScope m_scope;
    mutable std::optional<QSslConfiguration> m_ssl; // made for the first request
    Clock m_clock;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    qint64 m_maxAnswerBytes = 4 * 1024 * 1024;
    std::function<void(const Failure&)> m_reportFailure;
    static constexpr int kRequestsPerCacheClear = 32;
    int m_inFlight = 0;
    int m_finished = 0;
    QNetworkAccessManager m_network;
};

} // namespace sivra::services
