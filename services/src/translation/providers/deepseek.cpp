// DeepSeek: chat completions.

#include "providers.h"

#include "chat_protocol.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {

// Describes DeepSeek as one record: the settings it takes, its default address and model, and the
// shared maker of hosted chat protocols. The 8000 bytes bound the UTF-8 text of one request, so
// the client splits a longer text and sends its pieces in turn.
TranslationServiceInfo deepSeekService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::DeepSeek,
            .id = QStringLiteral("deepseek"),
            .name = QStringLiteral("DeepSeek"),
            .group = ServiceGroup::NeedsKey,
            .fields = {Secret, Model},
            .keyPage = QStringLiteral("https://platform.deepseek.com/api_keys"),
            .base = QStringLiteral("https://api.deepseek.com"),
            .defaultModel = QStringLiteral("deepseek-chat"),
            .maxRequestBytes = 8000,
            .secretLabel = QStringLiteral("API 密钥"),
            .makeProtocol = makeHostedChat};
}

} // namespace sivra::services
