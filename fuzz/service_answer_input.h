#pragma once

// The input of the service answer readers' targets: the service's id on
// the first line, two bytes of HTTP status, then the body. Naming the
// service keeps a seed's service when services are added or moved.

#include "sivra/services/translation_config.h"
#include "sivra/services/translation_services.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace sivra::fuzz {

struct ServiceAnswerInput {
    services::TranslationConfig config; // the named service, every field filled
    int status = 0;
    QByteArray body;
};

inline std::optional<ServiceAnswerInput> serviceAnswerInput(const std::uint8_t* data,
                                                            std::size_t size) {
    using namespace sivra::services;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0 || input.size() < newline + 3)
        return std::nullopt;
    const QString id = QString::fromLatin1(input.left(newline));
    const QList<TranslationServiceInfo>& services = translationServices();
    const auto service = std::find_if(services.begin(), services.end(),
                                      [&](const TranslationServiceInfo& s) { return s.id == id; });
    if (service == services.end())
        return std::nullopt;
    ServiceAnswerInput out;
    out.config.provider = service->provider;
    out.config.endpoint = QStringLiteral("https://example.org/functions/v1/translate");
    out.config.baseUrl = QStringLiteral("https://example.org/v1");
    out.config.model = QStringLiteral("model");
    out.config.apiKey = QStringLiteral("key");
    out.config.appId = QStringLiteral("app");
    const auto high = std::uint8_t(input[newline + 1]), low = std::uint8_t(input[newline + 2]);
    out.status = 100 + (high << 8 | low) % 500;
    out.body = input.mid(newline + 3);
    return out;
}

} // namespace sivra::fuzz
