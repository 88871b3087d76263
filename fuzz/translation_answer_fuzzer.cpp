// Every translation service's answer reader takes what a server sends: the
// input names the service by its id on the first line (a seed keeps its
// service when services are added or moved), then two bytes of HTTP
// status, then the body. Any bytes give a translation or a failure, never
// a crash, and a translation read from valid UTF-8 is valid UTF-8.

#include "sivra/engine/unicode.h"
#include "sivra/services/translation_client.h"
#include "sivra/services/translation_services.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sivra::services;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0 || input.size() < newline + 3)
        return 0;
    const QString id = QString::fromLatin1(input.left(newline));
    const QList<TranslationServiceInfo>& services = translationServices();
    const auto service = std::find_if(services.begin(), services.end(),
                                      [&](const TranslationServiceInfo& s) { return s.id == id; });
    if (service == services.end())
        return 0;
    TranslationConfig config;
    config.provider = service->provider;
    config.endpoint = QStringLiteral("https://example.org/functions/v1/translate");
    config.baseUrl = QStringLiteral("https://example.org/v1");
    config.model = QStringLiteral("model");
    config.apiKey = QStringLiteral("key");
    config.appId = QStringLiteral("app");
    const auto high = std::uint8_t(input[newline + 1]), low = std::uint8_t(input[newline + 2]);
    const int status = 100 + (high << 8 | low) % 500;
    const QByteArray body = input.mid(newline + 3);
    const sivra::engine::Translation answer = readServiceAnswer(config, status, body);
    if (answer && !sivra::engine::firstInvalidUtf8(body.toStdString()) &&
        sivra::engine::firstInvalidUtf8(*answer))
        std::abort();
    return 0;
}
