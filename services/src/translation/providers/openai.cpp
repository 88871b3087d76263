// OpenAI's own service: chat completions.

#include "providers.h"

#include "chat_protocol.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {

// Describes OpenAI's own service as one record, with a fixed default address and model, and leaves
// requests and answers to the shared maker of hosted chat protocols. The client cuts texts above
// 8000 UTF-8 bytes into several requests.
TranslationServiceInfo openAiService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::OpenAiOfficial,
            .id = QStringLiteral("openai-official"),
            .name = QStringLiteral("OpenAI"),
            .group = ServiceGroup::NeedsKey,
            .fields = {Secret, Model},
            .keyPage = QStringLiteral("https://platform.openai.com/api-keys"),
            .base = QStringLiteral("https://api.openai.com/v1"),
            .defaultModel = QStringLiteral("gpt-4o-mini"),
            .maxRequestBytes = 8000,
            .secretLabel = QStringLiteral("API 密钥"),
            .makeProtocol = makeHostedChat};
}

} // namespace sivra::services
