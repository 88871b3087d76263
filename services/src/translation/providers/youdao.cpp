// 有道智云 (v3): a form signed with SHA-256.

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

ServiceFailure youdaoFailure(const QString& code) {
    // The codes of the service's documentation (错误代码列表).
    const CodeKinds kinds = {
        {"101", Kind::MissingField}, {"102", Kind::UnsupportedLanguage},
        {"103", Kind::TextTooLong},  {"108", Kind::BadKey},
        {"110", Kind::AccessDenied}, {"111", Kind::BadKey},
        {"202", Kind::BadKey},       {"206", Kind::BadKey},
        {"401", Kind::QuotaUsed},    {"411", Kind::RateLimited},
        {"412", Kind::RateLimited},
    };
    const QString detail = QStringLiteral("errorCode ") + code;
    if (const auto kind = kindOfCode(code, kinds))
        return {*kind, detail, 0, code};
    if (code.size() == 3 && code.startsWith(QLatin1Char('5')))
        return {Kind::ServiceDown, detail, 0, code};
    return {Kind::ServiceSaid, detail, 0, code};
}

// POST q, from, to, appKey, salt, sign, signType=v3, curtime; the answer's
// translation[0]. errorCode "0" is success.
class YoudaoProtocol final : public TranslationProtocol {
public:
    YoudaoProtocol(const TranslationConfig& config, const TranslationServiceInfo& info)
        : m_config(config), m_url(fixedBase(config, info.base)) {}
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        const QString curtime = QString::number(context.now.toSecsSinceEpoch());
        return formCall(m_url,
                        {{QStringLiteral("q"), text},
                         {QStringLiteral("from"), QStringLiteral("auto")},
                         {QStringLiteral("to"), isChineseTarget(target) ? QStringLiteral("zh-CHS")
                                                                        : QStringLiteral("en")},
                         {QStringLiteral("appKey"), m_config.appId},
                         {QStringLiteral("salt"), context.salt},
                         {QStringLiteral("sign"),
                          youdaoSign(m_config.appId, text, context.salt, curtime, m_config.apiKey)},
                         {QStringLiteral("signType"), QStringLiteral("v3")},
                         {QStringLiteral("curtime"), curtime}});
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        if (status < 200 || status > 299)
            return httpFailure(status);
        const QString code = codeAt(body, {"errorCode"}).value_or(QStringLiteral("?"));
        if (code != QLatin1String("0"))
            return youdaoFailure(code);
        return joinedLines(body, "translation");
    }
    QString missing() const override { return appIdOrKeyMissing(m_config); }
    // An answer for one word carries its dictionary's explanations.
    bool hasDictionary() const override { return true; }
    WordAnswer readWord(int status, const QByteArray& body) const override {
        if (status >= 200 && status <= 299 &&
            codeAt(body, {"errorCode"}).value_or(QString()) == QLatin1String("0"))
            if (auto explained = youdaoExplanations(body))
                return WordSenses{*explained, true};
        return TranslationProtocol::readWord(status, body);
    }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

} // namespace

// The 5000 bytes hold 1666 Chinese characters of three bytes (4998); a longer text is split, and
// each piece is signed by itself.
TranslationServiceInfo youdaoService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::Youdao,
            .id = QStringLiteral("youdao"),
            .name = QStringLiteral("有道智云"),
            .group = ServiceGroup::NeedsKey,
            .fields = {AppId, Secret},
            .keyPage = QStringLiteral("https://ai.youdao.com/console/"),
            .base = QStringLiteral("https://openapi.youdao.com/api"),
            .maxRequestBytes = 5000,
            .appIdLabel = QStringLiteral("应用 ID"),
            .secretLabel = QStringLiteral("应用密钥"),
            .makeProtocol = makeProtocol<YoudaoProtocol>};
}

} // namespace sivra::services
