#include "chat_protocol.h"

#include "translation_wire.h"

#include "sivra/engine/lookup.h"
#include "sivra/services/translation_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sivra::services {

ChatProtocol::ChatProtocol(const TranslationConfig& config, QString base, QString model,
                           Needs needs)
    : m_config(config), m_base(std::move(base)), m_model(std::move(model)), m_needs(needs) {}

QUrl ChatProtocol::url() const {
    return under(m_base, "/chat/completions");
}

QJsonObject ChatProtocol::messages(const QString& instruction, const QString& text) const {
    return QJsonObject{{QStringLiteral("model"), m_model},
                       {QStringLiteral("temperature"), 0},
                       {QStringLiteral("messages"),
                        QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                               {QStringLiteral("content"), instruction}},
                                   QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                               {QStringLiteral("content"), text}}}}};
}

QJsonObject ChatProtocol::body(const QString& text, const QString& target) const {
    return messages(chatInstruction(target), text);
}

HttpCall ChatProtocol::wordCall(const QString& word, const RequestContext&) const {
    HttpCall call = jsonCall(
        url(),
        QJsonDocument(messages(chatDictionaryInstruction(), word)).toJson(QJsonDocument::Compact));
    bearer(call, m_config.apiKey);
    return call;
}

WordAnswer ChatProtocol::readWord(int status, const QByteArray& body) const {
    ServiceAnswer answer = read(status, body);
    if (auto* failure = std::get_if<ServiceFailure>(&answer))
        return *failure;
    // A model that answers in words instead of the JSON asked for is shown
    // as it answered.
    if (auto senses = chatSenses(std::get<QString>(answer)))
        return WordSenses{*senses, true};
    return TranslationProtocol::readWord(status, body);
}

HttpCall ChatProtocol::call(const QString& text, const QString& target,
                            const RequestContext&) const {
    // body() is virtual, so a derived class can change the JSON while the address and the
    // authorization stay the same.
    HttpCall call =
        jsonCall(url(), QJsonDocument(body(text, target)).toJson(QJsonDocument::Compact));
    bearer(call, m_config.apiKey);
    return call;
}

ServiceAnswer ChatProtocol::read(int status, const QByteArray& body) const {
    // The status decides first: only a 2xx body is searched for a translation, any other goes to
    // chatFailure for its error object.
    if (status < 200 || status > 299)
        return chatFailure(status, body);
    return translationOrNone(stringAt(body, {"choices", "message", "content"}));
}

// An empty result means nothing is missing. With Needs::Model an empty key is not reported, only
// an empty model name.
QString ChatProtocol::missing() const {
    if (m_needs == Needs::Model)
        return m_model.isEmpty() ? QStringLiteral("model") : QString();
    return keyMissing(m_config);
}

std::unique_ptr<TranslationProtocol> makeHostedChat(const TranslationConfig& config,
                                                    const TranslationServiceInfo& info) {
    return std::make_unique<ChatProtocol>(config, fixedBase(config, info.base),
                                          config.model.isEmpty() ? info.defaultModel : config.model,
                                          ChatProtocol::Needs::Key);
}

QString chatInstruction(const QString& target) {
    return QStringLiteral("Translate the user's text into %1. Reply with the translation only, "
                          "without quotes, notes or explanations.")
        .arg(target);
}

bool isChineseTarget(const QString& target) {
    // The constant is a string view, so its length is passed along instead of relying on a
    // terminating NUL.
    return target ==
           QLatin1String(engine::kTargetChinese.data(), qsizetype(engine::kTargetChinese.size()));
}

QString libreTranslateCode(const QString& target) {
    // There are two outcomes only: a target that is not the Chinese one is sent as English.
    return isChineseTarget(target) ? QStringLiteral("zh") : QStringLiteral("en");
}

ServiceFailure chatFailure(int status, const QByteArray& body) {
    const QString code = codeAt(body, {"error", "code"}).value_or(QString());
    const QString message = stringAt(body, {"error", "message"}).value_or(QString());
    // The error code is tested before the status because it is more exact: a 429 with
    // "insufficient_quota" is a used-up quota, which waiting does not cure, while a plain 429 is a
    // rate limit.
    if (code == QLatin1String("insufficient_quota") || code == QLatin1String("1113") ||
        status == 402)
        return {Kind::QuotaUsed, message};
    if (code == QLatin1String("context_length_exceeded") || status == 413)
        return {Kind::TextTooLong, message};
    switch (status) {
    case 401:
    case 403:
        return {Kind::BadKey, message};
    case 429:
        return {Kind::RateLimited, message};
    default:
        break;
    }
    // Server errors keep this kind even if they carry a message.
    if (status >= 500)
        return {Kind::ServiceDown, message};
    // What is left, such as a 400, is passed on in the service's own words, or described by its
    // status if there are none.
    return message.isEmpty() ? httpFailure(status) : ServiceFailure{Kind::ServiceSaid, message};
}

} // namespace sivra::services
