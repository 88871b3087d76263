#include "translation_protocol.h"

#include "sivra/engine/json.h"
#include "sivra/engine/lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace sivra::services {
namespace {

void appendMember(std::string& out, const char* name, const QString& value) {
    if (out.size() > 1)
        out += ',';
    engine::appendJsonString(out, name);
    out += ':';
    engine::appendJsonString(out, value.toStdString());
}

QJsonValue memberPath(const QByteArray& answer, std::initializer_list<const char*> path) {
    QJsonParseError error;
    QJsonValue value = QJsonDocument::fromJson(answer, &error).object();
    if (error.error != QJsonParseError::NoError)
        return {};
    for (const char* step : path) {
        if (value.isArray())
            value = value.toArray().at(0);
        value = value.toObject().value(QLatin1String(step));
    }
    return value;
}

std::optional<QString> stringAt(const QByteArray& answer, std::initializer_list<const char*> path) {
    const QJsonValue value = memberPath(answer, path);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QUrl under(const QString& base, const char* path) {
    QString url = base;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return QUrl(url + QLatin1String(path), QUrl::StrictMode);
}

void bearer(QNetworkRequest& request, const QString& key) {
    if (!key.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
}

// The translation function: {"text","target","clientDate"} in that order,
// the answer's "translation".
class FunctionProtocol final : public TranslationProtocol {
public:
    explicit FunctionProtocol(const TranslationConfig& config) : m_config(config) {}
    QUrl url() const override { return QUrl(m_config.endpoint); }
    void addHeaders(QNetworkRequest& request) const override {
        bearer(request, m_config.anonKey);
        if (!m_config.anonKey.isEmpty())
            request.setRawHeader("apikey", m_config.anonKey.toUtf8());
    }
    QByteArray body(const QString& text, const QString& target,
                    const QDateTime& now) const override {
        std::string out = "{";
        appendMember(out, "text", text);
        appendMember(out, "target", target);
        appendMember(out, "clientDate", now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd")));
        return QByteArray::fromStdString(out + '}');
    }
    std::optional<QString> translationIn(const QByteArray& answer) const override {
        return stringAt(answer, {"translation"});
    }

private:
    TranslationConfig m_config;
};

// Chat completions: a system instruction naming the target, the text as the
// user's message, temperature 0; the answer's choices[0].message.content.
class ChatProtocol final : public TranslationProtocol {
public:
    explicit ChatProtocol(const TranslationConfig& config) : m_config(config) {}
    QUrl url() const override { return under(m_config.baseUrl, "/chat/completions"); }
    void addHeaders(QNetworkRequest& request) const override { bearer(request, m_config.apiKey); }
    QByteArray body(const QString& text, const QString& target, const QDateTime&) const override {
        const QJsonObject body{
            {QStringLiteral("model"), m_config.model},
            {QStringLiteral("messages"),
             QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                    {QStringLiteral("content"), chatInstruction(target)}},
                        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), text}}}},
            {QStringLiteral("temperature"), 0}};
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    std::optional<QString> translationIn(const QByteArray& answer) const override {
        return stringAt(answer, {"choices", "message", "content"});
    }

private:
    TranslationConfig m_config;
};

// LibreTranslate: {"q","source":"auto","target","format":"text","api_key"?},
// the answer's "translatedText".
class LibreTranslateProtocol final : public TranslationProtocol {
public:
    explicit LibreTranslateProtocol(const TranslationConfig& config) : m_config(config) {}
    QUrl url() const override { return under(m_config.baseUrl, "/translate"); }
    void addHeaders(QNetworkRequest&) const override {}
    QByteArray body(const QString& text, const QString& target, const QDateTime&) const override {
        std::string out = "{";
        appendMember(out, "q", text);
        appendMember(out, "source", QStringLiteral("auto"));
        appendMember(out, "target", libreTranslateCode(target));
        appendMember(out, "format", QStringLiteral("text"));
        if (!m_config.apiKey.isEmpty())
            appendMember(out, "api_key", m_config.apiKey);
        return QByteArray::fromStdString(out + '}');
    }
    std::optional<QString> translationIn(const QByteArray& answer) const override {
        return stringAt(answer, {"translatedText"});
    }

private:
    TranslationConfig m_config;
};

} // namespace

QString chatInstruction(const QString& target) {
    return QStringLiteral("Translate the user's text into %1. Reply with the translation only, "
                          "without quotes, notes or explanations.")
        .arg(target);
}

QString libreTranslateCode(const QString& target) {
    return target == QLatin1String(engine::kTargetChinese.data(),
                                   qsizetype(engine::kTargetChinese.size()))
               ? QStringLiteral("zh")
               : QStringLiteral("en");
}

std::unique_ptr<TranslationProtocol> makeTranslationProtocol(const TranslationConfig& config) {
    switch (config.provider) {
    case TranslateProvider::OpenAi:
        return std::make_unique<ChatProtocol>(config);
    case TranslateProvider::LibreTranslate:
        return std::make_unique<LibreTranslateProtocol>(config);
    case TranslateProvider::Function:
    case TranslateProvider::Unknown:
        break;
    }
    return std::make_unique<FunctionProtocol>(config);
}

} // namespace sivra::services
