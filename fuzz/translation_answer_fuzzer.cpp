// Every translation service's answer reader takes what a server sends: the
// first byte picks the service, the next two the HTTP status, the rest is
// the body. Any bytes give a translation or a failure, never a crash, and a
// translation read from valid UTF-8 is valid UTF-8.

#include "sivra/engine/unicode.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_services.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    if (size < 3)
        return 0;
    const QList<TranslationServiceInfo>& services = translationServices();
    TranslationConfig config;
    config.provider = services[data[0] % services.size()].provider;
    config.endpoint = QStringLiteral("https://example.org/functions/v1/translate");
    config.baseUrl = QStringLiteral("https://example.org/v1");
    config.model = QStringLiteral("model");
    config.apiKey = QStringLiteral("key");
    config.appId = QStringLiteral("app");
    const int status = 100 + (data[1] << 8 | data[2]) % 500;
    const QByteArray body(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const sivra::engine::Translation answer = readServiceAnswer(config, status, body);
    if (answer && !sivra::engine::firstInvalidUtf8(body.toStdString()) &&
        sivra::engine::firstInvalidUtf8(*answer))
        std::abort();
    return 0;
}
