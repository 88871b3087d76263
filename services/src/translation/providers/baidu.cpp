// 百度翻译: a form signed with md5, one request a second.

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

ServiceFailure baiduFailure(const QString& code, const QString& message) {
    // The codes of the service's documentation (通用翻译 API 错误码列表).
    const CodeKinds kinds = {
        {"52001", Kind::TimedOut},     {"52002", Kind::ServiceDown},
        {"52003", Kind::BadKey},       {"54000", Kind::MissingField},
        {"54001", Kind::BadKey},       {"54003", Kind::RateLimited},
        {"54004", Kind::QuotaUsed},    {"54005", Kind::RateLimited},
        {"58000", Kind::AccessDenied}, {"58001", Kind::UnsupportedLanguage},
        {"58002", Kind::AccessDenied}, {"90107", Kind::BadKey},
    };
    if (const auto kind = kindOfCode(code, kinds))
        return {*kind, message, 0, code};
    return {Kind::ServiceSaid, code + QLatin1Char(' ') + message, 0, code};
}

// POST q, from, to, appid, salt, sign = md5(appid + q + salt + secret); the
// answer's trans_result lines, joined.
class BaiduProtocol final : public TranslationProtocol {
public:
    // The configuration is copied into the object, since each call signs with its app id and key.
    BaiduProtocol(const TranslationConfig& config, const TranslationServiceInfo& info)
        : m_config(config), m_url(fixedBase(config, info.base)) {}
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        // The signature covers the same text and salt that are sent as q and salt. Changing either
        // in only one place, for instance by trimming the text, makes the signature wrong. The
        // text is signed as it stands, before any form encoding.
        return formCall(m_url,
                        {{QStringLiteral("q"), text},
                         {QStringLiteral("from"), QStringLiteral("auto")},
                         {QStringLiteral("to"),
                          isChineseTarget(target) ? QStringLiteral("zh") : QStringLiteral("en")},
                         {QStringLiteral("appid"), m_config.appId},
                         {QStringLiteral("salt"), context.salt},
                         {QStringLiteral("sign"),
                          baiduSign(m_config.appId, text, context.salt, m_config.apiKey)}});
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        if (status < 200 || status > 299)
            return httpFailure(status);
        // Errors are looked for in the body even under a 2xx status, and before the translation is
        // read. An answer without a code, or with 52000, goes on as a success.
        if (auto code = codeAt(body, {"error_code"}); code && *code != QLatin1String("52000"))
            return baiduFailure(*code, stringAt(body, {"error_msg"}).value_or(QString()));
        return joinedLines(body, "trans_result", "dst");
    }
    // Both parts enter the signature, so a request cannot do without either.
    QString missing() const override { return appIdOrKeyMissing(m_config); }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

} // namespace

TranslationServiceInfo baiduService() {
    using enum ServiceField;
    // The two fields asked of the user are the ones the protocol signs with: AppId is
    // m_config.appId, Secret is m_config.apiKey. The interval is in milliseconds.
    return {.provider = TranslateProvider::Baidu,
            .id = QStringLiteral("baidu"),
            .name = QStringLiteral("百度翻译"),
            .group = ServiceGroup::NeedsKey,
            .fields = {AppId, Secret},
            .keyPage = QStringLiteral("https://fanyi-api.baidu.com/manage/developer"),
            .base = QStringLiteral("https://fanyi-api.baidu.com/api/trans/vip/translate"),
            .maxRequestBytes = 6000,
            .minIntervalMs = 1000,
            .appIdLabel = QStringLiteral("APP ID"),
            .secretLabel = QStringLiteral("密钥"),
            .makeProtocol = makeProtocol<BaiduProtocol>};
}

} // namespace sivra::services
