// LibreTranslate, on a server of the user's own.

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

// LibreTranslate: {"q","source":"auto","target","format":"text","api_key"?},
// the answer's "translatedText".
class LibreTranslateProtocol final : public TranslationProtocol {
public:
    LibreTranslateProtocol(const TranslationConfig& config, QString base)
        : m_config(config), m_base(std::move(base)) {}
    // The path is added to the base, which is why the client refuses a user's base URL that holds
    // a query or fragment.
    QUrl url() const override { return under(m_base, "/translate"); }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        std::string out = "{";
        appendJsonMember(out, "q", text);
        appendJsonMember(out, "source", QStringLiteral("auto"));
        // The target is turned into LibreTranslate's own code first; the source needs none, as
        // "auto" leaves detection to the server.
        appendJsonMember(out, "target", libreTranslateCode(target));
        appendJsonMember(out, "format", QStringLiteral("text"));
        // Left out when empty, so a server that runs without keys is not sent a blank one.
        if (!m_config.apiKey.isEmpty())
            appendJsonMember(out, "api_key", m_config.apiKey);
        return jsonCall(url(), QByteArray::fromStdString(out + '}'));
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        // These two come before the general status check because their "error" text tells the user
        // more than a bare status. 403 counts as a bad key and 400 as the service's own complaint;
        // a body without "error" gives an empty detail.
        if (status == 400 || status == 403)
            return ServiceFailure{status == 403 ? Kind::BadKey : Kind::ServiceSaid,
                                  stringAt(body, {"error"}).value_or(QString())};
        // Also ahead of the general check, which would otherwise report it as a plain HTTP
        // failure.
        if (status == 429)
            return ServiceFailure{Kind::RateLimited, QStringLiteral("HTTP 429")};
        if (status < 200 || status > 299)
            return httpFailure(status);
        return translationOrNone(stringAt(body, {"translatedText"}));
    }

private:
    TranslationConfig m_config;
    QString m_base;
};

std::unique_ptr<TranslationProtocol> makeLibreTranslate(const TranslationConfig& config,
                                                        const TranslationServiceInfo& info) {
    return std::make_unique<LibreTranslateProtocol>(
        config, config.baseUrl.isEmpty() ? info.base : config.baseUrl);
}

} // namespace

// The UsersServer address kind subjects the base URL to the client's checks, and a refusal then
// names TRANSLATE_BASE_URL.
TranslationServiceInfo libreTranslateService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::LibreTranslate,
            .id = QStringLiteral("libretranslate"),
            .name = QStringLiteral("LibreTranslate"),
            .group = ServiceGroup::OnThisComputer,
            .fields = {BaseUrl},
            .base = QStringLiteral("http://localhost:5000"),
            .maxRequestBytes = 8000,
            .address = ServiceAddress::UsersServer,
            .secretLabel = QStringLiteral("API 密钥"),
            .note = QStringLiteral("使用你自己运行的 LibreTranslate 服务器。"),
            .makeProtocol = makeLibreTranslate};
}

} // namespace sivra::services
