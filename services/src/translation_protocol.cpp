/*
 * Builds the HTTP calls for the JSON services (the translation function, chat completions and
 * LibreTranslate) and turns their answers into a translation or a Failure. makeTranslationProtocol
 * picks the class and settles base URL and model from the config or the service table, handing the
 * signed and keyed services to makeKeyedProtocol. After that, call() composes a request without
 * sending it, and read() looks at the status before it looks for the text. The protocols keep
 * their own copy of the config and change nothing in call() or read(), so one object can serve
 * many requests.
 */
#include "translation_protocol.h"

#include "sivra/engine/json.h"
#include "sivra/engine/lookup.h"
#include "sivra/services/translation_services.h"
#include "translation_wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace sivra::services {
namespace {

// Appends one string member to a JSON object that is still open. The caller starts out with "{"
// and adds the closing brace itself. Writing by hand keeps the members in call order, which
// QJsonObject would not, since it sorts its keys.
void appendMember(std::string& out, const char* name, const QString& value) {
    // A size of 1 means only the brace is there, so the first member gets no comma: "{" becomes
    // {"text":"Hi" and the next call starts with a comma.
    if (out.size() > 1)
        out += ',';
    engine::appendJsonString(out, name);
    out += ':';
    engine::appendJsonString(out, value.toStdString());
}

// An empty key adds no header at all, so servers that need no key see no blank Authorization.
void bearer(HttpCall& call, const QString& key) {
    if (!key.isEmpty())
        call.headers.append({"Authorization", "Bearer " + key.toUtf8()});
}

HttpCall jsonCall(const QUrl& url, QByteArray body) {
    return {"POST", url, {{"Content-Type", "application/json"}}, std::move(body)};
}

// The translation function: {"text","target","clientDate"} in that order,
// the answer's "translation".
class FunctionProtocol final : public TranslationProtocol {
public:
    explicit FunctionProtocol(const TranslationConfig& config) : m_config(config) {}
    QUrl url() const override { return QUrl(m_config.endpoint); }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext& context) const override {
        std::string out = "{";
        appendMember(out, "text", text);
        appendMember(out, "target", target);
        // The date is the UTC one, whatever the local zone: 01:00 on 2 January at UTC+8 is sent as
        // 1 January.
        appendMember(out, "clientDate",
                     context.now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd")));
        HttpCall call = jsonCall(url(), QByteArray::fromStdString(out + '}'));
        bearer(call, m_config.anonKey);
        // The same key goes out twice, as bearer token and as "apikey"; both are left out when it
        // is empty.
        if (!m_config.anonKey.isEmpty())
            call.headers.append({"apikey", m_config.anonKey.toUtf8()});
        return call;
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        if (status < 200 || status > 299)
            return httpFailure(status);
        return translationOrNone(stringAt(body, {"translation"}));
    }

private:
    TranslationConfig m_config;
};

// Chat completions: a system instruction naming the target, the text as the
// user's message, temperature 0; the answer's choices[0].message.content.
// Qwen's translation models take no system message: the text is the one
// user message and the languages go in translation_options.
class ChatProtocol final : public TranslationProtocol {
public:
    // Base and model arrive already resolved by makeTranslationProtocol. Use m_base and m_model
    // here, not the config's fields, which may be empty when a default applies.
    ChatProtocol(const TranslationConfig& config, QString base, QString model)
        : m_config(config), m_base(std::move(base)), m_model(std::move(model)) {}
    QUrl url() const override { return under(m_base, "/chat/completions"); }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        QJsonObject body{{QStringLiteral("model"), m_model}, {QStringLiteral("temperature"), 0}};
        // Matched by prefix, so any model whose name begins with "qwen-mt" takes this form. The
        // test is case-sensitive.
        if (m_model.startsWith(QLatin1String("qwen-mt"))) {
            body.insert(QStringLiteral("messages"),
                        QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                               {QStringLiteral("content"), text}}});
            // Only two target languages exist here: a target other than the Chinese one is sent as
            // English. The chat branch below instead puts the target's own text into the
            // instruction.
            body.insert(QStringLiteral("translation_options"),
                        QJsonObject{{QStringLiteral("source_lang"), QStringLiteral("auto")},
                                    {QStringLiteral("target_lang"),
                                     isChineseTarget(target) ? QStringLiteral("Chinese")
                                                             : QStringLiteral("English")}});
        } else {
            body.insert(
                QStringLiteral("messages"),
                QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                       {QStringLiteral("content"), chatInstruction(target)}},
                           QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                       {QStringLiteral("content"), text}}});
        }
        HttpCall call = jsonCall(url(), QJsonDocument(body).toJson(QJsonDocument::Compact));
        bearer(call, m_config.apiKey);
        return call;
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        if (status < 200 || status > 299)
            return chatFailure(status, body);
        return translationOrNone(stringAt(body, {"choices", "message", "content"}));
    }
    // With OpenAi and Ollama the user picks the model and a key is optional, so only the model can
    // be missing. The other chat services fall back to a default model but need a key. An empty
    // result means nothing is missing.
    QString missing() const override {
        if (m_config.provider == TranslateProvider::OpenAi ||
            m_config.provider == TranslateProvider::Ollama)
            return m_model.isEmpty() ? QStringLiteral("model") : QString();
        return m_config.apiKey.isEmpty() ? QStringLiteral("key") : QString();
    }

private:
    TranslationConfig m_config;
    QString m_base;
    QString m_model;
};

// LibreTranslate: {"q","source":"auto","target","format":"text","api_key"?},
// the answer's "translatedText".
class LibreTranslateProtocol final : public TranslationProtocol {
public:
    LibreTranslateProtocol(const TranslationConfig& config, QString base)
        : m_config(config), m_base(std::move(base)) {}
    QUrl url() const override { return under(m_base, "/translate"); }
    HttpCall call(const QString& text, const QString& target,
                  const RequestContext&) const override {
        std::string out = "{";
        appendMember(out, "q", text);
        appendMember(out, "source", QStringLiteral("auto"));
        appendMember(out, "target", libreTranslateCode(target));
        appendMember(out, "format", QStringLiteral("text"));
        // The member is left out, not sent empty, when no key is set.
        if (!m_config.apiKey.isEmpty())
            appendMember(out, "api_key", m_config.apiKey);
        return jsonCall(url(), QByteArray::fromStdString(out + '}'));
    }
    ServiceAnswer read(int status, const QByteArray& body) const override {
        // These two statuses are taken before the general check so that the server's own "error"
        // text reaches the user. A 403 counts as a bad key, a 400 as something the service said; a
        // body without that text gives an empty detail.
        if (status == 400 || status == 403)
            return Failure{status == 403 ? FailureKind::BadKey : FailureKind::ServiceSaid,
                           stringAt(body, {"error"}).value_or(QString())};
        if (status == 429)
            return Failure{FailureKind::RateLimited, QStringLiteral("HTTP 429")};
        if (status < 200 || status > 299)
            return httpFailure(status);
        return translationOrNone(stringAt(body, {"translatedText"}));
    }

private:
    TranslationConfig m_config;
    QString m_base;
};

} // namespace

QString chatInstruction(const QString& target) {
    return QStringLiteral("Translate the user's text into %1. Reply with the translation only, "
                          "without quotes, notes or explanations.")
        .arg(target);
}

// An exact comparison with the engine's constant; another spelling or case counts as not Chinese
// and so as English in the callers that know two languages. The size is passed along because a
// string view need not end in a null character.
bool isChineseTarget(const QString& target) {
    return target ==
           QLatin1String(engine::kTargetChinese.data(), qsizetype(engine::kTargetChinese.size()));
}

QString libreTranslateCode(const QString& target) {
    return isChineseTarget(target) ? QStringLiteral("zh") : QStringLiteral("en");
}

// Sorts a failed chat answer by the error code in its body first and by HTTP status second,
// because the code is the more exact of the two. The order of the tests matters.
Failure chatFailure(int status, const QByteArray& body) {
    const QString code = codeAt(body, {"error", "code"}).value_or(QString());
    const QString message = stringAt(body, {"error", "message"}).value_or(QString());
    // Must come before the switch: a 429 with code "insufficient_quota" is a used-up quota, which
    // waiting a moment does not cure, and would otherwise be reported as RateLimited.
    if (code == QLatin1String("insufficient_quota") || code == QLatin1String("1113") ||
        status == 402)
        return {FailureKind::QuotaUsed, message};
    // The code matters here because the status alone can be a plain 400, which would end up as
    // ServiceSaid.
    if (code == QLatin1String("context_length_exceeded") || status == 413)
        return {FailureKind::TextTooLong, message};
    switch (status) {
    case 401:
    case 403:
        return {FailureKind::BadKey, message};
    case 429:
        return {FailureKind::RateLimited, message};
    default:
        break;
    }
    if (status >= 500)
        return {FailureKind::ServiceDown, message};
    // Reached by statuses such as 404. With a message the service's words are shown; without one
    // httpFailure describes the bare status.
    return message.isEmpty() ? httpFailure(status) : Failure{FailureKind::ServiceSaid, message};
}

// Returns a protocol for every provider, never null. The config is copied into the protocol, so
// the caller's may go away afterwards. A new provider needs a case here, and one in
// makeKeyedProtocol too if it is built there.
std::unique_ptr<TranslationProtocol> makeTranslationProtocol(const TranslationConfig& config) {
    const TranslationServiceInfo& info = serviceInfo(config.provider);
    switch (config.provider) {
    // No defaults apply: an empty base or model is passed on as it is, and missing() then reports
    // the model.
    case TranslateProvider::OpenAi:
        return std::make_unique<ChatProtocol>(config, config.baseUrl, config.model);
    case TranslateProvider::LibreTranslate:
        return std::make_unique<LibreTranslateProtocol>(
            config, config.baseUrl.isEmpty() ? info.base : config.baseUrl);
    // A base URL set by the user wins; only the table's own base goes through fixedBase. The model
    // has no default and may be empty.
    case TranslateProvider::Ollama:
        return std::make_unique<ChatProtocol>(
            config, config.baseUrl.isEmpty() ? fixedBase(config, info.base) : config.baseUrl,
            config.model);
    // The config's baseUrl is not read in this branch; only the model can be overridden.
    case TranslateProvider::DeepSeek:
    case TranslateProvider::Qwen:
    case TranslateProvider::Zhipu:
    case TranslateProvider::OpenAiOfficial:
        return std::make_unique<ChatProtocol>(config, fixedBase(config, info.base),
                                              config.model.isEmpty() ? info.defaultModel
                                                                     : config.model);
    case TranslateProvider::MyMemory:
    case TranslateProvider::Baidu:
    case TranslateProvider::Youdao:
    case TranslateProvider::Tencent:
    case TranslateProvider::DeepL:
        return makeKeyedProtocol(config);
    // Unknown also gets the function protocol, so callers have an object to ask. Refusing to send
    // for it has to happen elsewhere.
    case TranslateProvider::Function:
    case TranslateProvider::Unknown:
        break;
    }
    return std::make_unique<FunctionProtocol>(config);
}

} // namespace sivra::services
