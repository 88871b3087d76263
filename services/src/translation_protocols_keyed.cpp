// The services that sign or key their requests their own way, and MyMemory.

#include "translation_protocol.h"
#include "translation_wire.h"

#include "sivra/services/translation_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <initializer_list>
#include <optional>
#include <utility>

namespace sivra::services {
namespace {

// Joins the fields as name=value pairs with both sides percent-encoded as UTF-8. The fields q = "a
// b&c" and to = "en" give q=a%20b%26c&to=en, so an ampersand in the text cannot start a new field.
QByteArray formEncoded(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

HttpCall formCall(const QUrl& url, const QList<QPair<QString, QString>>& fields) {
    return {
        "POST", url, {{"Content-Type", "application/x-www-form-urlencoded"}}, formEncoded(fields)};
}

// The source language MyMemory is told: it detects none by itself, so the
// script decides; Latin text is sent as "autodetect".
QString myMemorySource(const QString& text) {
    // Kana and Hangul are looked for in the whole text before anything else, since Japanese mixes
    // kana with Chinese characters. In "日本語です" the first pass reaches で and answers "ja"; a single
    // pass would have stopped at 日 and said "zh-CN".
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The Hiragana and Katakana blocks.
        if (u >= 0x3040 && u <= 0x30FF)
            return QStringLiteral("ja");
        // The Hangul syllables.
        if (u >= 0xAC00 && u <= 0xD7AF)
            return QStringLiteral("ko");
    }
    // The second pass returns on the first character that falls in a listed range, so in mixed
    // text the earliest one decides: "Hi Привет" gives "ru". A script stands for one language
    // here, so all Cyrillic text is sent as Russian.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Chinese characters of the basic plane. Rarer ones beyond it arrive as surrogate pairs,
        // which match none of these ranges.
        if (u >= 0x3400 && u <= 0x9FFF)
            return QStringLiteral("zh-CN");
        if (u >= 0x0400 && u <= 0x04FF)
            return QStringLiteral("ru");
        if (u >= 0x0600 && u <= 0x06FF)
            return QStringLiteral("ar");
        if (u >= 0x0E00 && u <= 0x0E7F)
            return QStringLiteral("th");
    }
    // Also the answer for empty text and for scripts not listed above, such as Greek.
    return QStringLiteral("autodetect");
}

// GET /get?q=…&langpair=en|zh-CN[&de=e-mail]. An exhausted daily allowance
// comes back as HTTP 200 with responseStatus 429.
class MyMemoryProtocol final : public TranslationProtocol {
public:
    explicit MyMemoryProtocol(const TranslationConfig& config)
        : m_config(config),
          m_url(fixedBase(config, serviceInfo(TranslateProvider::MyMemory).base)) {}
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        // The script is examined only when translating into English: "Привет" gives "ru|en". For a
        // Chinese target the source is given as English whatever the text holds.
        const QString pair = isChineseTarget(target) ? QStringLiteral("en|zh-CN")
                                                     : myMemorySource(text) + QStringLiteral("|en");
        QUrlQuery query;
        // Encoded before it goes in, because QUrlQuery would take a percent sequence in the text
        // as already encoded and leave a plus sign as it is. "a+b&c" becomes a%2Bb%26c and stays
        // one value.
        query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
        query.addQueryItem(QStringLiteral("langpair"),
                           QString::fromLatin1(QUrl::toPercentEncoding(pair)));
        if (!m_config.email.isEmpty())
            query.addQueryItem(QStringLiteral("de"),
                               QString::fromLatin1(QUrl::toPercentEncoding(m_config.email)));
        // The query goes on a copy, so url() keeps returning the bare address without the user's
        // text.
        QUrl url = m_url;
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return {"GET", url, {}, {}};
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        // An HTTP 429 means too many requests at once, unlike the 429 inside a 200 answer further
        // down, which means the daily allowance is gone.
        if (status == 429)
            return Failure{FailureKind::RateLimited, QStringLiteral("HTTP 429")};
        if (status < 200 || status > 299)
            return httpFailure(status);
        // The service reports its own failures inside a 200 answer, so the body's status has to be
        // read before the translation. Otherwise an error could pass for translated text.
        const QString code = codeAt(body, {"responseStatus"}).value_or(QString());
        const QString details = stringAt(body, {"responseDetails"}).value_or(QString());
        if (code == QLatin1String("429"))
            return Failure{FailureKind::QuotaUsed, details};
        // An answer without a responseStatus is not treated as an error. For other codes the
        // details decide: wording with "limit" in any case means the text was too long. The 429
        // test has to stay above, or a used-up allowance would land here.
        if (!code.isEmpty() && code != QLatin1String("200"))
            return Failure{details.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive)
                               ? FailureKind::TextTooLong
                               : FailureKind::ServiceSaid,
                           details};
        return translationOrNone(stringAt(body, {"responseData", "translatedText"}));
    }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

using CodeKinds = std::initializer_list<std::pair<const char*, FailureKind>>;

// The kind a service's error code names, or none for a code not listed.
std::optional<FailureKind> kindOfCode(const QString& code, CodeKinds kinds) {
    // Codes are compared whole, as text, so "5400" does not match "54001". The first match wins.
    for (const auto& [c, kind] : kinds)
        if (code == QLatin1String(c))
            return kind;
    return std::nullopt;
}

// A listed code is replaced by its kind and only the message is kept. An unlisted one stays in
// front of the message, so code 54000 with the message "bad" reads "54000 bad", leaving something
// to look up.
Failure baiduFailure(const QString& code, const QString& message) {
    // The list does not own its pairs: they live in an array that lasts only as long as this
    // variable, so kinds can be passed down but must not be returned or stored.
    const CodeKinds kinds = {
        {"52001", FailureKind::ServiceDown}, {"52002", FailureKind::ServiceDown},
        {"52003", FailureKind::BadKey},      {"54001", FailureKind::BadKey},
        {"54003", FailureKind::RateLimited}, {"54004", FailureKind::QuotaUsed},
        {"54005", FailureKind::RateLimited}, {"58002", FailureKind::BadKey},
        {"90107", FailureKind::BadKey},
    };
    if (const auto kind = kindOfCode(code, kinds))
        return {*kind, message};
    return {FailureKind::ServiceSaid, code + QLatin1Char(' ') + message};
}

// POST q, from, to, appid, salt, sign = md5(appid + q + salt + secret); the
// answer's trans_result lines, joined.
class BaiduProtocol final : public TranslationProtocol {
public:
    explicit BaiduProtocol(const TranslationConfig& config)
        : m_config(config), m_url(fixedBase(config, serviceInfo(TranslateProvider::Baidu).base)) {}
    QUrl url() const override { return m_url; }
    // The signature is made over the plain text, and formCall percent-encodes the fields only
    // afterwards; signing encoded text would not match what the service computes. The salt in the
    // form must be the one that was signed, so both come from the same context.
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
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
        // Errors come inside a 2xx answer. Code 52000 means success, and an answer with no code at
        // all goes on to the result below.
        if (auto code = codeAt(body, {"error_code"}); code && *code != QLatin1String("52000"))
            return baiduFailure(*code, stringAt(body, {"error_msg"}).value_or(QString()));
        // Broken JSON or a missing trans_result gives an empty array here, which the check after
        // the loop turns into "no translation".
        const QJsonArray lines =
            QJsonDocument::fromJson(body).object().value(QLatin1String("trans_result")).toArray();
        QStringList out;
        for (const QJsonValue& line : lines) {
            // An item that is not text is no translation, however valid
            // the JSON: it would be shown as an empty line.
            const QJsonValue dst = line.toObject().value(QLatin1String("dst"));
            // One bad item drops the whole answer, so a translation with a gap in it is not shown
            // as complete.
            if (!dst.isString())
                return translationOrNone(std::nullopt);
            out.append(dst.toString());
        }
        if (out.isEmpty())
            return translationOrNone(std::nullopt);
        // Puts back the line breaks between the translated lines: "Hello" and "World" become two
        // lines.
        return out.join(QLatin1Char('\n'));
    }
    QString missing() const override { return keysMissing(m_config); }

    // Shared with Youdao and Tencent, which also need an id and a secret. The app id is named
    // first when both are empty, and an empty string means nothing is missing.
    static QString keysMissing(const TranslationConfig& config) {
        if (config.appId.isEmpty())
            return QStringLiteral("app id");
        return config.apiKey.isEmpty() ? QStringLiteral("key") : QString();
    }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

// No message is passed in, so the code itself becomes the detail: "202" gives BadKey with
// "errorCode 202".
Failure youdaoFailure(const QString& code) {
    const CodeKinds kinds = {
        {"103", FailureKind::TextTooLong}, {"108", FailureKind::BadKey},
        {"110", FailureKind::BadKey},      {"111", FailureKind::BadKey},
        {"202", FailureKind::BadKey},      {"401", FailureKind::QuotaUsed},
        {"411", FailureKind::RateLimited}, {"412", FailureKind::RateLimited},
    };
    const QString detail = QStringLiteral("errorCode ") + code;
    if (const auto kind = kindOfCode(code, kinds))
        return {*kind, detail};
    // Covers the whole family of three-digit codes starting with 5, such as "503". Longer or
    // shorter codes like "5001" do not count and end as ServiceSaid.
    if (code.size() == 3 && code.startsWith(QLatin1Char('5')))
        return {FailureKind::ServiceDown, detail};
    return {FailureKind::ServiceSaid, detail};
}

// POST q, from, to, appKey, salt, sign, signType=v3, curtime; the answer's
// translation[0]. errorCode "0" is success.
class YoudaoProtocol final : public TranslationProtocol {
public:
    explicit YoudaoProtocol(const TranslationConfig& config)
        : m_config(config), m_url(fixedBase(config, serviceInfo(TranslateProvider::Youdao).base)) {}
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        // Computed once because the same string is both signed and sent; asking for the time twice
        // could give two different seconds and a signature that does not match.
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
        // Here a missing code is a failure, unlike with Baidu: the "?" is not "0", so the answer
        // is reported as "errorCode ?".
        const QString code = codeAt(body, {"errorCode"}).value_or(QStringLiteral("?"));
        if (code != QLatin1String("0"))
            return youdaoFailure(code);
        const QJsonArray lines =
            QJsonDocument::fromJson(body).object().value(QLatin1String("translation")).toArray();
        // All elements are joined with line breaks, not just the first. An element that is not
        // text voids the whole answer, and an empty or missing array counts as no translation.
        QStringList out;
        for (const QJsonValue& line : lines) {
            if (!line.isString())
                return translationOrNone(std::nullopt);
            out.append(line.toString());
        }
        if (out.isEmpty())
            return translationOrNone(std::nullopt);
        return out.join(QLatin1Char('\n'));
    }
    QString missing() const override { return BaiduProtocol::keysMissing(m_config); }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

// Sorts by the service's dotted error names. Families are matched by prefix, so
// "AuthFailure.SignatureExpire" is a bad key, while names under FailedOperation and
// UnsupportedOperation must match whole, as their members mean different things.
Failure tencentFailure(const QString& code, const QString& message) {
    if (code.startsWith(QLatin1String("AuthFailure")) ||
        code == QLatin1String("FailedOperation.UserNotRegistered"))
        return {FailureKind::BadKey, message};
    if (code == QLatin1String("FailedOperation.NoFreeAmount") ||
        code == QLatin1String("FailedOperation.ServiceIsolate") ||
        code == QLatin1String("FailedOperation.StopUsing"))
        return {FailureKind::QuotaUsed, message};
    // Both prefixes are needed: "RequestLimitExceeded" does not start with "LimitExceeded".
    if (code.startsWith(QLatin1String("RequestLimitExceeded")) ||
        code.startsWith(QLatin1String("LimitExceeded")))
        return {FailureKind::RateLimited, message};
    if (code == QLatin1String("UnsupportedOperation.TextTooLong"))
        return {FailureKind::TextTooLong, message};
    if (code.startsWith(QLatin1String("InternalError")))
        return {FailureKind::ServiceDown, message};
    // Names not sorted above stay in front of the message, so the user can look them up.
    return {FailureKind::ServiceSaid, code + QLatin1Char(' ') + message};
}

// TextTranslate, API 3.0: a JSON body signed with TC3-HMAC-SHA256.
class TencentProtocol final : public TranslationProtocol {
public:
    explicit TencentProtocol(const TranslationConfig& config)
        : m_config(config), m_url(fixedBase(config, serviceInfo(TranslateProvider::Tencent).base)) {
    }
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        // Turned into bytes once, then signed and sent as the same bytes. The signature covers a
        // hash of the body, so a change to the payload after signing would make the service reject
        // the request.
        const QByteArray payload =
            QJsonDocument(
                QJsonObject{{QStringLiteral("SourceText"), text},
                            {QStringLiteral("Source"), QStringLiteral("auto")},
                            {QStringLiteral("Target"),
                             isChineseTarget(target) ? QStringLiteral("zh") : QStringLiteral("en")},
                            {QStringLiteral("ProjectId"), 0}})
                .toJson(QJsonDocument::Compact);
        // Also part of what is signed, so the header below is built from this same string.
        const QString contentType = QStringLiteral("application/json; charset=utf-8");
        // The signed host is the service's own, whatever origin the request
        // goes to (tests send it to a stand-in).
        const QString host = QStringLiteral("tmt.tencentcloudapi.com");
        // Signed and repeated in X-TC-Timestamp; both must be the same second.
        const qint64 timestamp = context.now.toSecsSinceEpoch();
        const QByteArray authorization =
            tc3Authorization({m_config.appId, m_config.apiKey, host, QStringLiteral("tmt"),
                              contentType, payload, timestamp});
        // An empty region setting falls back to this one.
        const QString region =
            m_config.region.isEmpty() ? QStringLiteral("ap-beijing") : m_config.region;
        // Host is set explicitly to the signed name, so the signature still fits when m_url points
        // to another origin.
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
        // An error arrives in a 2xx answer and is recognised by its Code, so this test comes
        // before looking for the text.
        if (auto code = stringAt(body, {"Response", "Error", "Code"}))
            return tencentFailure(
                *code, stringAt(body, {"Response", "Error", "Message"}).value_or(QString()));
        return translationOrNone(stringAt(body, {"Response", "TargetText"}));
    }
    QString missing() const override { return BaiduProtocol::keysMissing(m_config); }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

// POST /v2/translate with the key in "Authorization: DeepL-Auth-Key"; a
// free account's key ends in ":fx" and has a host of its own.
class DeepLProtocol final : public TranslationProtocol {
public:
    // Picks the host from the key. The table's base names the free host, which is kept for a key
    // such as "abc:fx"; a key such as "abc", and also an empty one, gets api.deepl.com instead.
    // The swap happens before fixedBase is applied. If the table's base no longer held the free
    // host's name, the replacement would do nothing and every key would use the same host.
    explicit DeepLProtocol(const TranslationConfig& config) : m_config(config) {
        QString base = serviceInfo(TranslateProvider::DeepL).base;
        if (!config.apiKey.endsWith(QLatin1String(":fx")))
            base.replace(QLatin1String("api-free.deepl.com"), QLatin1String("api.deepl.com"));
        m_url = QUrl(fixedBase(config, base));
    }
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        // The service takes a list of texts; the whole text is sent as its single element.
        const QJsonObject body{{QStringLiteral("text"), QJsonArray{text}},
                               {QStringLiteral("target_lang"), isChineseTarget(target)
                                                                   ? QStringLiteral("ZH-HANS")
                                                                   : QStringLiteral("EN-US")}};
        return {"POST",
                m_url,
                {{"Content-Type", "application/json"},
                 {"Authorization", "DeepL-Auth-Key " + m_config.apiKey.toUtf8()}},
                QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        // Read before the status is looked at, so the failures below can carry the service's own
        // words. It is empty when the body has none.
        const QString message = stringAt(body, {"message"}).value_or(QString());
        // Statuses with a meaning of their own are picked out first; the rest outside 2xx, such as
        // 500, go to httpFailure without the message.
        switch (status) {
        case 401:
        case 403:
            return Failure{FailureKind::BadKey, message};
        case 413:
            return Failure{FailureKind::TextTooLong, message};
        case 429:
            return Failure{FailureKind::RateLimited, message};
        case 456:
            return Failure{FailureKind::QuotaUsed, message};
        default:
            break;
        }
        if (status < 200 || status > 299)
            return httpFailure(status);
        return translationOrNone(stringAt(body, {"translations", "text"}));
    }
    QString missing() const override {
        return m_config.apiKey.isEmpty() ? QStringLiteral("key") : QString();
    }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

} // namespace

// Builds the protocol for the five providers that makeTranslationProtocol hands over. MyMemory has
// no case of its own and is reached through the default, so the result is never null, but a
// provider routed here without a case would silently be served by MyMemory.
std::unique_ptr<TranslationProtocol> makeKeyedProtocol(const TranslationConfig& config) {
    switch (config.provider) {
    case TranslateProvider::Baidu:
        return std::make_unique<BaiduProtocol>(config);
    case TranslateProvider::Youdao:
        return std::make_unique<YoudaoProtocol>(config);
    case TranslateProvider::Tencent:
        return std::make_unique<TencentProtocol>(config);
    case TranslateProvider::DeepL:
        return std::make_unique<DeepLProtocol>(config);
    default:
        return std::make_unique<MyMemoryProtocol>(config);
    }
}

} // namespace sivra::services
