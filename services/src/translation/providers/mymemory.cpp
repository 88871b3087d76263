// MyMemory, the public service that needs no key.

#include "providers.h"

#include "translation_wire.h"

#include "sivra/services/translation_services.h"

#include <QUrlQuery>

namespace sivra::services {
namespace {

// The source language MyMemory is told: it detects none by itself, so the
// script decides; Latin text is sent as "autodetect".
QString myMemorySource(const QString& text) {
    // Kana and Hangul are looked for in the whole text before ideographs count, as Japanese mixes
    // both. In "漢字です" a single pass would stop at 漢 and say zh-CN; here で (U+3067) is found first
    // and the answer is ja.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x3040 && u <= 0x30FF)
            return QStringLiteral("ja");
        if (u >= 0xAC00 && u <= 0xD7AF)
            return QStringLiteral("ko");
    }
    // In this pass the first character inside a range decides: "Привет 世界" is ru, as П is U+041F.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The range works on UTF-16 units, so an ideograph outside the basic plane, stored as two
        // surrogates, matches nothing and the search goes on.
        if (u >= 0x3400 && u <= 0x9FFF)
            return QStringLiteral("zh-CN");
        if (u >= 0x0400 && u <= 0x04FF)
            return QStringLiteral("ru");
        if (u >= 0x0600 && u <= 0x06FF)
            return QStringLiteral("ar");
        if (u >= 0x0E00 && u <= 0x0E7F)
            return QStringLiteral("th");
    }
    return QStringLiteral("autodetect");
}

// GET /get?q=…&langpair=en|zh-CN[&de=e-mail]. An exhausted daily allowance
// comes back as HTTP 200 with responseStatus 429.
class MyMemoryProtocol final : public TranslationProtocol {
public:
    MyMemoryProtocol(const TranslationConfig& config, const TranslationServiceInfo& info)
        : m_config(config), m_url(fixedBase(config, info.base)) {}
    QUrl url() const override { return m_url; }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        // One side of the pair is English whatever is asked: a Chinese target is translated from
        // English, and any other target becomes English. "Привет" with target "en" gives "ru|en".
        const QString pair = isChineseTarget(target) ? QStringLiteral("en|zh-CN")
                                                     : myMemorySource(text) + QStringLiteral("|en");
        QUrlQuery query;
        // Encoded before it is added because QUrlQuery leaves a "+" as it is, which a server may
        // read as a space. "C++ & Qt" goes as "C%2B%2B%20%26%20Qt", which is pure ASCII, so
        // fromLatin1 loses nothing.
        query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
        query.addQueryItem(QStringLiteral("langpair"),
                           QString::fromLatin1(QUrl::toPercentEncoding(pair)));
        if (!m_config.email.isEmpty())
            query.addQueryItem(QStringLiteral("de"),
                               QString::fromLatin1(QUrl::toPercentEncoding(m_config.email)));
        QUrl url = m_url;
        // The query is already fully encoded, so strict mode takes it without repairing it. It is
        // set on a copy, leaving the stored address clean for the next piece.
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return {"GET", url, {}, {}};
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        // The HTTP status 429 means too many requests at once; the same number in responseStatus
        // below means the daily allowance is used up, and gets another kind.
        if (status == 429)
            return ServiceFailure{Kind::RateLimited, QStringLiteral("HTTP 429")};
        if (status < 200 || status > 299)
            return httpFailure(status);
        // A missing responseStatus becomes an empty code, which is not a failure in itself:
        // reading goes on to the translation.
        const QString code = codeAt(body, {"responseStatus"}).value_or(QString());
        const QString details = stringAt(body, {"responseDetails"}).value_or(QString());
        if (code == QLatin1String("429"))
            return ServiceFailure{Kind::QuotaUsed, details};
        // Other refusals are told apart only by their wording: "limit" in any letter case is taken
        // as a text that is too long.
        if (!code.isEmpty() && code != QLatin1String("200"))
            return ServiceFailure{details.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive)
                                      ? Kind::TextTooLong
                                      : Kind::ServiceSaid,
                                  details};
        return translationOrNone(stringAt(body, {"responseData", "translatedText"}));
    }

private:
    TranslationConfig m_config;
    QUrl m_url;
};

} // namespace

// The 500 bytes are counted in UTF-8 before percent-encoding: 166 Chinese characters of three
// bytes (498) fit one request, 167 (501) are split.
TranslationServiceInfo myMemoryService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::MyMemory,
            .id = QStringLiteral("mymemory"),
            .name = QStringLiteral("MyMemory（公共服务）"),
            .group = ServiceGroup::NoKey,
            .fields = {Email},
            .base = QStringLiteral("https://api.mymemory.translated.net/get"),
            .maxRequestBytes = 500,
            .note = QStringLiteral("选中的文字会发送到公共翻译服务 MyMemory（translated.net）。"
                                   "它每天有免费额度，用完后次日恢复；填写邮箱可获得更大的额度。"),
            .makeProtocol = makeProtocol<MyMemoryProtocol>};
}

} // namespace sivra::services
