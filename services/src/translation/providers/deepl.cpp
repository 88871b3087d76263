// DeepL: a JSON body, the key in its own header.

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sivra::services {
namespace {

// POST /v2/translate with the key in "Authorization: DeepL-Auth-Key"; a
// free account's key ends in ":fx" and has a host of its own.
class DeepLProtocol final : public TranslationProtocol {
public:
    // The address depends on the key and is worked out once, here, so a changed key needs a new
    // protocol object.
    DeepLProtocol(const TranslationConfig& config, const TranslationServiceInfo& info)
        : m_config(config) {
        QString base = info.base;
        // The base names the free host. A key "abc:fx" keeps it, while "abc" is sent to
        // api.deepl.com with the same path. The swap is made before fixedBase() sees the address.
        if (!config.apiKey.endsWith(QLatin1String(":fx")))
            base.replace(QLatin1String("api-free.deepl.com"), QLatin1String("api.deepl.com"));
        m_url = QUrl(fixedBase(config, base));
    }
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        // The text member is an array even for a single text, and the answer's translations form a
        // list as well. The target names a variant: simplified Chinese or American English.
        const QJsonObject body{{QStringLiteral("text"), QJsonArray{text}},
                               {QStringLiteral("target_lang"), isChineseTarget(target)
                                                                   ? QStringLiteral("ZH-HANS")
                                                                   : QStringLiteral("EN-US")}};
        // The key travels in the header only, not in the address or the body.
        return {"POST",
                m_url,
                {{"Content-Type", "application/json"},
                 {"Authorization", "DeepL-Auth-Key " + m_config.apiKey.toUtf8()}},
                QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        const QString message = stringAt(body, {"message"}).value_or(QString());
        // These statuses have a meaning of their own and are sorted out before the general test
        // below, which would reduce them to a plain HTTP failure and lose the service's message.
        // 456 is DeepL's own status for a used-up quota.
        switch (status) {
        case 401:
        case 403:
            return ServiceFailure{Kind::BadKey, message};
        case 413:
            return ServiceFailure{Kind::TextTooLong, message};
        case 429:
            return ServiceFailure{Kind::RateLimited, message};
        case 456:
            return ServiceFailure{Kind::QuotaUsed, message};
        default:
            break;
        }
        // The remaining failures are described by their status alone; the message read above is
        // not used for them.
        if (status < 200 || status > 299)
            return httpFailure(status);
        return translationOrNone(stringAt(body, {"translations", "text"}));
    }
    // An empty key has no ":fx" ending and would select the paid host, so the key has to be asked
    // for before a call is made.
    QString missing() const override { return keyMissing(m_config); }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

} // namespace

TranslationServiceInfo deepLService() {
    using enum ServiceField;
    // The base must keep the free host's name, because the constructor replaces exactly that text;
    // with another name the replacement would find nothing and both kinds of key would share one
    // host.
    return {.provider = TranslateProvider::DeepL,
            .id = QStringLiteral("deepl"),
            .name = QStringLiteral("DeepL"),
            .group = ServiceGroup::NeedsKey,
            .fields = {Secret},
            .keyPage = QStringLiteral("https://www.deepl.com/your-account/keys"),
            .base = QStringLiteral("https://api-free.deepl.com/v2/translate"),
            .maxRequestBytes = 30000,
            .secretLabel = QStringLiteral("API 密钥"),
            .makeProtocol = makeProtocol<DeepLProtocol>};
}

} // namespace sivra::services
