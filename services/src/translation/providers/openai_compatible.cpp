// Any server that speaks chat completions, by its URL.

#include "providers.h"

#include "chat_protocol.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {
namespace {

// Connects a chat completions server chosen by the user. The maker passes the configured address
// and model straight to a ChatProtocol, with no fallback to the record, and asks it to require a
// model but not a key.
std::unique_ptr<TranslationProtocol> makeOpenAiCompatible(const TranslationConfig& config,
                                                          const TranslationServiceInfo&) {
    return std::make_unique<ChatProtocol>(config, config.baseUrl, config.model,
                                          ChatProtocol::Needs::Model);
}

} // namespace

// The record holds neither a base nor a default model, so both must come from the user. The
// UsersServer kind makes the client refuse a base URL with a query or fragment.
TranslationServiceInfo openAiCompatibleService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::OpenAi,
            .id = QStringLiteral("openai"),
            .name = QStringLiteral("OpenAI 兼容服务器"),
            .group = ServiceGroup::OnThisComputer,
            .fields = {BaseUrl, Model, Secret},
            .maxRequestBytes = 8000,
            .address = ServiceAddress::UsersServer,
            .secretLabel = QStringLiteral("密钥（可选）"),
            .note = QStringLiteral("任何兼容 OpenAI 接口的服务器（如 llama.cpp、vLLM）。"),
            .baseUrlExample = QStringLiteral("例如 http://127.0.0.1:8080/v1"),
            .makeProtocol = makeOpenAiCompatible};
}

} // namespace sivra::services
