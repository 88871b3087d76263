#include "sivra/services/translator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace sivra::services {

Translator::Translator(TranslationConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)),
      m_client(std::make_shared<TranslationClient>(m_config)) {}

// Replaces the client instead of changing it; requests that captured the old one still answer
// through it, with the old settings.
void Translator::reconfigure(TranslationConfig config) {
    m_config = std::move(config);
    m_client = std::make_shared<TranslationClient>(m_config);
}

engine::TranslateFunction Translator::translateFunction() {
    return [this](const std::string& text, const std::string& target,
                  engine::TranslationCallback done) {
        // The request keeps its client alive until it has answered.
        std::shared_ptr<TranslationClient> client = m_client;
        client->translate(QString::fromStdString(text), QString::fromStdString(target),
                          [client, done = std::move(done)](engine::Translation translation) {
                              done(std::move(translation));
                          });
    };
}

void Translator::lookUpWord(const QString& word, TranslationClient::WordCallback done) {
    std::shared_ptr<TranslationClient> client = m_client;
    client->lookUpWord(word, [client, done = std::move(done)](WordSensesOutcome outcome) {
        done(std::move(outcome));
    });
}

QStringList ollamaModelNames(const QByteArray& answer) {
    QStringList models;
    const QJsonArray list =
        QJsonDocument::fromJson(answer).object().value(QLatin1String("models")).toArray();
    for (const QJsonValue& model : list) {
        const QString name = model.toObject().value(QLatin1String("name")).toString();
        if (!name.isEmpty() && models.size() < kMaxOllamaModels)
            models.append(name);
    }
    return models;
}

void listOllamaModels(QNetworkAccessManager& network, const QUrl& base, int timeoutMs,
                      std::function<void(QStringList models)> done) {
    QUrl tags = base;
    tags.setPath(QStringLiteral("/api/tags"));
    tags.setQuery(QString());
    QNetworkRequest request(tags);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(reply->error() == QNetworkReply::NoError ? ollamaModelNames(reply->read(1024 * 1024))
                                                      : QStringList());
    });
}

} // namespace sivra::services
