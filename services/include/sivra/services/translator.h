#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_client.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace sivra::services {

// The translation in force, which the services page can replace while the
// program runs: lookups go through translateFunction(), which always
// reaches the client of the newest configuration. A client replaced while
// its requests are in flight lives until they have answered.
class Translator : public QObject {
public:
    explicit Translator(TranslationConfig config, QObject* parent = nullptr);

    void reconfigure(TranslationConfig config);
    const TranslationConfig& config() const { return m_config; }
    TranslationClient& client() { return *m_client; }

    engine::TranslateFunction translateFunction();
    // A word's senses from the service in force (see TranslationClient).
    void lookUpWord(const QString& word, TranslationClient::WordCallback done);

private:
    TranslationConfig m_config;
    std::shared_ptr<TranslationClient> m_client;
};

// The model names of an answer to Ollama's GET /api/tags
// ({"models":[{"name":…}]}); at most kMaxOllamaModels, none for anything else.
inline constexpr qsizetype kMaxOllamaModels = 500;
QStringList ollamaModelNames(const QByteArray& answer);

// The models an Ollama server offers (GET /api/tags on the origin of
// `base`), or an empty list when none answers within `timeoutMs`.
void listOllamaModels(QNetworkAccessManager& network, const QUrl& base, int timeoutMs,
                      std::function<void(QStringList models)> done);

} // namespace sivra::services
