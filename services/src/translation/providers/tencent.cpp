// 腾讯云机器翻译: TextTranslate, signed with TC3-HMAC-SHA256.

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sivra::services {
namespace {

ServiceFailure tencentFailure(const QString& code, const QString& message) {
    const auto kind = [&]() -> std::optional<Kind> {
        if (code.startsWith(QLatin1String("AuthFailure")))
            return Kind::BadKey;
        if (code == QLatin1String("FailedOperation.UserNotRegistered") ||
            code.startsWith(QLatin1String("UnauthorizedOperation")))
            return Kind::AccessDenied;
        if (code == QLatin1String("FailedOperation.NoFreeAmount") ||
            code == QLatin1String("FailedOperation.ServiceIsolate") ||
            code == QLatin1String("FailedOperation.StopUsing"))
            return Kind::QuotaUsed;
        if (code.startsWith(QLatin1String("RequestLimitExceeded")) ||
            code.startsWith(QLatin1String("LimitExceeded")))
            return Kind::RateLimited;
        if (code == QLatin1String("UnsupportedOperation.TextTooLong"))
            return Kind::TextTooLong;
        if (code.startsWith(QLatin1String("UnsupportedOperation.Unsupported")) ||
            code.startsWith(QLatin1String("UnsupportedOperation.UnSupported")))
            return Kind::UnsupportedLanguage;
        if (code.startsWith(QLatin1String("InternalError")))
            return Kind::ServiceDown;
        return std::nullopt;
    }();
    if (kind)
        return {*kind, message, 0, code};
    return {Kind::ServiceSaid, code + QLatin1Char(' ') + message, 0, code};
}

// TextTranslate, API 3.0: a JSON body signed with TC3-HMAC-SHA256.
class TencentProtocol final : public TranslationProtocol {
public:
    TencentProtocol(const TranslationConfig& config, const TranslationServiceInfo& info)
        : m_config(config), m_url(fixedBase(config, info.base)) {}
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        // Serialised once, and these same bytes are both signed and sent; a second serialisation
        // that differed by one byte would invalidate the signature.
        const QByteArray payload =
            QJsonDocument(
                QJsonObject{{QStringLiteral("SourceText"), text},
                            {QStringLiteral("Source"), QStringLiteral("auto")},
                            {QStringLiteral("Target"),
                             isChineseTarget(target) ? QStringLiteral("zh") : QStringLiteral("en")},
                            {QStringLiteral("ProjectId"), 0}})
                .toJson(QJsonDocument::Compact);
        // Shared by the signature and the Content-Type header, which must agree to the letter.
        const QString contentType = QStringLiteral("application/json; charset=utf-8");
        // The signed host is the service's own, whatever origin the request
        // goes to (tests send it to a stand-in).
        const QString host = QStringLiteral("tmt.tencentcloudapi.com");
        // One reading of the clock serves the signature and X-TC-Timestamp. The client makes a new
        // context for each send, so a piece that waited its turn is not signed with an old time.
        const qint64 timestamp = context.now.toSecsSinceEpoch();
        const QByteArray authorization =
            tc3Authorization({m_config.appId, m_config.apiKey, host, QStringLiteral("tmt"),
                              contentType, payload, timestamp});
        // The region is not among the signed values, so changing it leaves the signature as it is.
        const QString region =
            m_config.region.isEmpty() ? QStringLiteral("ap-beijing") : m_config.region;
        return {"POST",
                m_url,
                {{"Content-Type", contentType.toUtf8()},
                 {"Host", host.toUtf8()},
                 {"Authorization", authorization},
                 {"X-TC-Action", "TextTranslate"},
                 {"X-TC-Version", "2018-03-21"},
                 {"X-TC-Timestamp", QByteArray::number(timestamp)},
                 {"X-TC-Region", region.toUtf8()}},
                payload};
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        if (status < 200 || status > 299)
            return httpFailure(status);
        // The service reports its errors inside a successful HTTP answer, so the error code is
        // looked for before the translation. A missing message becomes an empty one.
        if (auto code = stringAt(body, {"Response", "Error", "Code"}))
            return tencentFailure(
                *code, stringAt(body, {"Response", "Error", "Message"}).value_or(QString()));
        return translationOrNone(stringAt(body, {"Response", "TargetText"}));
    }
    // Asked by the client before anything is sent, as the signature needs both the id and the key.
    QString missing() const override { return appIdOrKeyMissing(m_config); }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

} // namespace

// The 200 ms are kept between the starts of two requests: if the last one started 50 ms ago, the
// next waits 150 ms. The 6000 bytes hold 2000 Chinese characters of three bytes.
TranslationServiceInfo tencentService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::Tencent,
            .id = QStringLiteral("tencent"),
            .name = QStringLiteral("腾讯云机器翻译"),
            .group = ServiceGroup::NeedsKey,
            .fields = {AppId, Secret},
            .keyPage = QStringLiteral("https://console.cloud.tencent.com/cam/capi"),
            .base = QStringLiteral("https://tmt.tencentcloudapi.com/"),
            .maxRequestBytes = 6000,
            .minIntervalMs = 200,
            .appIdIsSecret = true,
            .appIdLabel = QStringLiteral("SecretId"),
            .secretLabel = QStringLiteral("SecretKey"),
            .makeProtocol = makeProtocol<TencentProtocol>};
}

} // namespace sivra::services
