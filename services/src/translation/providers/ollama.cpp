// Ollama on this computer: chat completions with an installed model.

#include "providers.h"

#include "chat_protocol.h"
#include "translation_wire.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

// Sets up chat completions against a local Ollama server. The maker prefers the user's base URL to
// the record's address and hands the configured model to a ChatProtocol, which is told that it
// needs a model rather than a key.
std::unique_ptr<TranslationProtocol> makeOllama(const TranslationConfig& config,
                                                const TranslationServiceInfo& info) {
    return std::make_unique<ChatProtocol>(
        config, config.baseUrl.isEmpty() ? fixedBase(config, info.base) : config.baseUrl,
        config.model, ChatProtocol::Needs::Model);
}

} // namespace

// There is no default model, since which ones exist depends on what is installed; listsLocalModels
// is set instead. The UsersServer kind has the client check a configured base URL before sending.
TranslationServiceInfo ollamaService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::Ollama,
            .id = QStringLiteral("ollama"),
            .name = QStringLiteral("Ollama"),
            .group = ServiceGroup::OnThisComputer,
            .fields = {Model},
            .base = QStringLiteral("http://localhost:11434/v1"),
            .maxRequestBytes = 8000,
            .address = ServiceAddress::UsersServer,
            .note =
                QStringLiteral("使用本机 Ollama（localhost:11434）中已安装的模型，文字不出本机。"),
            .listsLocalModels = true,
            .makeProtocol = makeOllama};
}

} // namespace sivra::services
