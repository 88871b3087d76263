// 智谱 GLM: chat completions (glm-4-flash is free).

#include "providers.h"

#include "chat_protocol.h"

#include "sivra/services/translation_services.h"

namespace sivra::services {

// Describes Zhipu's GLM service as one record, with its default address and model, and uses the
// shared maker of hosted chat protocols. An added service of this sort needs only such a record
// and its declaration in providers.h.
TranslationServiceInfo zhipuService() {
    using enum ServiceField;
    return {.provider = TranslateProvider::Zhipu,
            .id = QStringLiteral("zhipu"),
            .name = QStringLiteral("智谱 GLM"),
            .group = ServiceGroup::NeedsKey,
            .fields = {Secret, Model},
            .keyPage = QStringLiteral("https://open.bigmodel.cn/usercenter/apikeys"),
            .base = QStringLiteral("https://open.bigmodel.cn/api/paas/v4"),
            .defaultModel = QStringLiteral("glm-4-flash"),
            .maxRequestBytes = 8000,
            .secretLabel = QStringLiteral("API 密钥"),
            .makeProtocol = makeHostedChat};
}

} // namespace sivra::services
