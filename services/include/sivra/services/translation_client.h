#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/http_scope.h"
#include "sivra/services/settings.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <optional>

class QNetworkReply;

namespace sivra::services {

// Sends one text to the translation function and hands back its translation,
// or none on any failure. Failures are silent by design: the caller decides
// what the user sees. Callbacks run on the thread that owns the client, always
// after translate() has returned, and never after the client is destroyed.
class TranslationClient : public QObject {
public:
    using Clock = std::function<QDateTime()>;
    using Callback = std::function<void(std::optional<QString>)>;

    static constexpr int kDefaultTransferTimeoutMs = 20000;

    explicit TranslationClient(TranslationConfig config, QObject* parent = nullptr);

    // For tests: the clock that dates requests, and a shorter time-out.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    void translate(const QString& text, const QString& target, Callback done);

    // The client as the engine's translation function.
    engine::TranslateFunction translateFunction();

private:
    QNetworkRequest makeRequest(const QUrl& url) const;
    QByteArray makeBody(const QString& text, const QString& target) const;
    void finish(QNetworkReply* reply, const Callback& done);
    void failLater(Callback done);

    TranslationConfig m_config;
    QUrl m_endpoint;
    HttpScope m_scope;
    QSslConfiguration m_ssl;
    Clock m_clock;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    QNetworkAccessManager m_network;
};

} // namespace sivra::services
