// 通义千问: its translation models (qwen-mt-*) take the text as the one user message and the
// languages in translation_options; its other models are chatted with.

#include "providers.h"

#include "chat_protocol.h"
#include "translation_wire.h"

#include "sivra/services/translation_services.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sivra::services {
namespace {

// Serves Qwen through one of two protocols, chosen by the model's name when the protocol is made.
// Models starting with "qwen-mt" get this class, which replaces only the JSON body of a chat
// request and inherits the rest; other models go to the shared hosted chat maker.
class QwenMtProtocol final : public ChatProtocol {
public:
    using ChatProtocol::ChatProtocol;

protected:
    QJsonObject body(const QString& text, const QString& target) const override {
        // The user message is the bare text, with no instruction around it, as the target travels
        // in translation_options. That option takes English language names, and a target that is
        // not Chinese is sent as "English".
        return QJsonObject{{QStringLiteral("model"), model()},
                           {QStringLiteral("temperature"), 0},
                           {QStringLiteral("messages"),
                            QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                   {QStringLiteral("content"), text}}}},
                           {QStringLiteral("translation_options"),
                            QJsonObject{{QStringLiteral("source_lang"), QStringLiteral("auto")},
                                        {QStringLiteral("target_lang"),
                                         isChineseTarget(target) ? QStringLiteral("Chinese")
                                                                 : QStringLiteral("English")}}}};
    }
};

std::unique_ptr<TranslationProtocol> makeQwen(const TranslationConfig& config,
                                              const TranslationServiceInfo& info) {
    // The default is filled in before the name is tested: an empty setting becomes "qwen-mt-turbo"
    // and so takes the translation road, while "qwen-plus" is chatted with.
    const QString model = config.model.isEmpty() ? info.defaultModel : config.model;
    if (!model.startsWith(QLatin1String("qwen-mt")))
        return makeHostedChat(config, info);
    // The resolved model is passed, not config.model, which may be empty here.
    return std::make_unique<QwenMtProtocol>(config, fixedBase(config, info.base), model,
                                            ChatProtocol::Needs::Key);
}

} // namespace

TranslationServiceInfo qwenService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::Qwen,
            .id = QStringLiteral("qwen"),
            .name = QStringLiteral("通义千问"),
            .group = ServiceGroup::NeedsKey,
            .fields = {Secret, Model},
            .keyPage = QStringLiteral("https://bailian.console.aliyun.com/?apiKey=1"),
            .base = QStringLiteral("https://dashscope.aliyuncs.com/compatible-mode/v1"),
            .defaultModel = QStringLiteral("qwen-mt-turbo"),
            .maxRequestBytes = 8000,
            .secretLabel = QStringLiteral("API 密钥"),
            .makeProtocol = makeQwen};
}

} // namespace sivra::services
