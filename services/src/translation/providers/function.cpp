// The translation function of a server of the user's own (TRANSLATE_ENDPOINT).

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

// The translation function: {"text","target","clientDate"} in that order,
// the answer's "translation".
class FunctionProtocol final : public TranslationProtocol {
public:
    explicit FunctionProtocol(const TranslationConfig& config) : m_config(config) {}
    // The user's address as written, with no path added; the client also derives from it the scope
    // that redirects are checked against.
    QUrl url() const override { return QUrl(m_config.endpoint); }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        // Built by hand because a QJsonObject sorts its keys and would lose the member order.
        std::string out = "{";
        appendJsonMember(out, "text", text);
        appendJsonMember(out, "target", target);
        // The day is the UTC one, not the local one: at 01:00 on the 2nd in UTC+8 the 1st is sent.
        appendJsonMember(out, "clientDate",
                         context.now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd")));
        HttpCall call = jsonCall(url(), QByteArray::fromStdString(out + '}'));
        bearer(call, m_config.anonKey);
        // The key goes out a second time under this name; with no key the header is left out
        // rather than sent empty.
        if (!m_config.anonKey.isEmpty())
            call.headers.append({"apikey", m_config.anonKey.toUtf8()});
        return call;
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        // Checked before the body is looked at, so an error page is reported by its status and not
        // as a missing translation.
        if (status < 200 || status > 299)
            return httpFailure(status);
        return translationOrNone(stringAt(body, {"translation"}));
    }

private:
    TranslationConfig m_config;
};

std::unique_ptr<TranslationProtocol> makeFunction(const TranslationConfig& config,
                                                  const TranslationServiceInfo&) {
    return std::make_unique<FunctionProtocol>(config);
}

} // namespace

// The Function address kind makes the client name TRANSLATE_ENDPOINT, not TRANSLATE_BASE_URL, when
// it refuses the address.
TranslationServiceInfo functionService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::Function,
            .id = QStringLiteral("function"),
            .name = QStringLiteral("自建翻译函数"),
            .group = ServiceGroup::NeedsKey,
            .maxRequestBytes = 8000,
            .address = ServiceAddress::Function,
            .note = QStringLiteral("你自己部署的翻译函数，它的地址写在 SIVRA 的配置文件里。"),
            .makeProtocol = makeFunction};
}

} // namespace sivra::services
