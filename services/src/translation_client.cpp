#include "sivra/services/translation_client.h"

#include "sivra/engine/json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace sivra::services {
namespace {

QSslConfiguration sslConfiguration(const QString& caFile) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Extra authorities are trusted beside the system's, not instead of them.
    if (!caFile.isEmpty())
        ssl.addCaCertificates(caFile, QSsl::Pem);
    return ssl;
}

std::optional<QString> translationIn(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue translation = document.object().value(QLatin1String("translation"));
    if (!translation.isString())
        return std::nullopt;
    return translation.toString();
}

} // namespace

TranslationClient::TranslationClient(TranslationConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_endpoint(m_config.endpoint),
      m_scope(m_endpoint), m_ssl(sslConfiguration(m_config.caFile)),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

QNetworkRequest TranslationClient::makeRequest(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!m_config.anonKey.isEmpty()) {
        const QByteArray key = m_config.anonKey.toUtf8();
        request.setRawHeader("Authorization", "Bearer " + key);
        request.setRawHeader("apikey", key);
    }
    request.setSslConfiguration(m_ssl);
    request.setTransferTimeout(m_transferTimeoutMs);
    // Every redirect is checked against the scope before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// Written by hand: the members must go out in this order, and QJsonObject
// sorts them.
QByteArray TranslationClient::makeBody(const QString& text, const QString& target) const {
    const QString date = m_clock().toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
    std::string body = "{\"text\":";
    engine::appendJsonString(body, text.toStdString());
    body += ",\"target\":";
    engine::appendJsonString(body, target.toStdString());
    body += ",\"clientDate\":";
    engine::appendJsonString(body, date.toStdString());
    body += '}';
    return QByteArray::fromStdString(body);
}

void TranslationClient::translate(const QString& text, const QString& target, Callback done) {
    if (!m_scope.admits(m_endpoint)) {
        failLater(std::move(done));
        return;
    }
    QNetworkReply* reply = m_network.post(makeRequest(m_endpoint), makeBody(text, target));
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& to) {
        if (m_scope.admits(to))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, done = std::move(done)] { finish(reply, done); });
}

void TranslationClient::finish(QNetworkReply* reply, const Callback& done) {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (reply->error() != QNetworkReply::NoError || code < 200 || code > 299) {
        done(std::nullopt);
        return;
    }
    done(translationIn(reply->readAll()));
}

void TranslationClient::failLater(Callback done) {
    // Refusals answer on the event loop too, so callers see one behaviour.
    QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
}

engine::TranslateFunction TranslationClient::translateFunction() {
    return [this](const std::string& text, const std::string& target,
                  engine::TranslationCallback done) {
        translate(QString::fromStdString(text), QString::fromStdString(target),
                  [done = std::move(done)](std::optional<QString> translation) {
                      if (translation)
                          done(translation->toStdString());
                      else
                          done(std::nullopt);
                  });
    };
}

} // namespace sivra::services
