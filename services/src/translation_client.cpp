#include "sivra/services/translation_client.h"

#include "sivra/services/outside_text.h"

#include "reply_limits.h"
#include "translation_protocol.h"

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

// An unknown provider sends nowhere.
QUrl endpointOf(const TranslationConfig& config, const TranslationProtocol& protocol) {
    return config.provider == TranslateProvider::Unknown ? QUrl() : protocol.url();
}

// A key that cannot go into a header is refused, named but never shown:
// control characters would end the header early, and text that is not
// UTF-8 (read back with replacement characters) or holds line or paragraph
// separators is not the key the user meant.
QString keyRefusal(const TranslationConfig& config) {
    const std::pair<const char*, const QString*> keys[] = {{"SUPABASE_ANON_KEY", &config.anonKey},
                                                           {"TRANSLATE_API_KEY", &config.apiKey}};
    for (const auto& [name, value] : keys) {
        if (hasControlCharacters(*value))
            return QStringLiteral("%1 holds control characters").arg(QLatin1String(name));
        if (!isPlainKeyText(*value))
            return QStringLiteral("%1 is not plain text (invalid UTF-8 or a line separator)")
                .arg(QLatin1String(name));
    }
    return {};
}

// A base URL is a server and a path: a query or fragment would swallow the
// path the protocol adds after it.
QString baseUrlRefusal(const TranslationConfig& config) {
    if (config.provider != TranslateProvider::OpenAi &&
        config.provider != TranslateProvider::LibreTranslate)
        return {};
    if (config.baseUrl.contains(QLatin1Char('?')) || config.baseUrl.contains(QLatin1Char('#')))
        return QStringLiteral("TRANSLATE_BASE_URL must not hold a query (?) or fragment (#)");
    return {};
}

} // namespace

TranslationClient::TranslationClient(TranslationConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_protocol(makeTranslationProtocol(m_config)),
      m_endpoint(endpointOf(m_config, *m_protocol)), m_scope(m_endpoint),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }) {
    m_keyRefusal = keyRefusal(m_config);
    if (m_keyRefusal.isEmpty())
        m_keyRefusal = baseUrlRefusal(m_config);
}

TranslationClient::~TranslationClient() = default;

QString TranslationClient::refusal() const {
    if (!m_config.configured() && m_config.provider != TranslateProvider::Unknown)
        return {};
    if (!m_keyRefusal.isEmpty())
        return m_keyRefusal;
    switch (m_config.provider) {
    case TranslateProvider::Unknown:
        return QStringLiteral("TRANSLATE_PROVIDER is not one of function, openai, libretranslate");
    case TranslateProvider::Function:
        if (m_scope.admitsNothing())
            return QStringLiteral("TRANSLATE_ENDPOINT must be an https URL");
        break;
    case TranslateProvider::OpenAi:
    case TranslateProvider::LibreTranslate:
        if (m_scope.admitsNothing())
            return QStringLiteral("TRANSLATE_BASE_URL must be an https URL, or http on a "
                                  "loopback address");
        break;
    }
    return {};
}

QNetworkRequest TranslationClient::makeRequest(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    m_protocol->addHeaders(request);
    // Loading the TLS backend and reading the system's authorities takes
    // milliseconds and megabytes the idle popup has no use for: the first
    // request pays for them.
    if (!m_ssl)
        m_ssl = sslConfiguration(m_config.caFile);
    request.setSslConfiguration(*m_ssl);
    request.setTransferTimeout(m_transferTimeoutMs);
    // Every redirect is checked against the scope before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

void TranslationClient::translate(const QString& text, const QString& target, Callback done) {
    if (!m_config.configured() && m_config.provider != TranslateProvider::Unknown) {
        report({FailureKind::Refused, notSetUp()});
        failLater(std::move(done));
        return;
    }
    if (!m_scope.admits(m_endpoint) || !m_keyRefusal.isEmpty()) {
        report({FailureKind::Refused, QStringLiteral("refused: %1").arg(refusal())});
        failLater(std::move(done));
        return;
    }
    QNetworkReply* reply =
        m_network.post(makeRequest(m_endpoint), m_protocol->body(text, target, m_clock()));
    limitReply(reply, m_maxAnswerBytes, m_config.requestTimeoutMs);
    ++m_inFlight;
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
    --m_inFlight;
    // Qt's manager keeps a little state for every connection it has made
    // (about 9 KB each, measured), which a tray app running for weeks would
    // pile up; dropping its cache now and then, while nothing is in flight,
    // lets that go at the cost of one new handshake.
    if (++m_finished >= kRequestsPerCacheClear && m_inFlight == 0) {
        m_network.clearConnectionCache();
        m_finished = 0;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (reply->error() != QNetworkReply::NoError || code < 200 || code > 299 ||
        !limitReached(reply).isEmpty()) {
        report(failureOf(reply));
        done(std::nullopt);
        return;
    }
    auto translation = m_protocol->translationIn(reply->readAll());
    if (!translation)
        report(failureOf(reply));
    done(std::move(translation));
}

// Names the setting that is missing.
QString TranslationClient::notSetUp() const {
    if (m_config.provider == TranslateProvider::Function)
        return QStringLiteral("no translation service is set up (set TRANSLATE_PROVIDER and "
                              "TRANSLATE_BASE_URL, or TRANSLATE_ENDPOINT)");
    return QStringLiteral("no translation service is set up (TRANSLATE_BASE_URL is not set for "
                          "TRANSLATE_PROVIDER=%1)")
        .arg(m_config.provider == TranslateProvider::OpenAi ? QStringLiteral("openai")
                                                            : QStringLiteral("libretranslate"));
}

void TranslationClient::report(const Failure& failure) const {
    if (m_reportFailure)
        m_reportFailure({failure.kind, cutServerText(failure.detail)});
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
