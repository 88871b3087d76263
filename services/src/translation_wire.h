#pragma once

#include "translation_protocol.h"

#include "sivra/services/translation_services.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <memory>
#include <optional>

namespace sivra::services {

// Shared by the services' wire formats.

// The string at a path of member names in a JSON answer (the first element
// of any array on the way), or none.
std::optional<QString> stringAt(const QByteArray& answer, std::initializer_list<const char*> path);
// A status or error code at a path, written as a number or a string.
std::optional<QString> codeAt(const QByteArray& answer, std::initializer_list<const char*> path);
// `path` appended to a base URL without doubling its slash.
QUrl under(const QString& base, const char* path);
Failure httpFailure(int status);
ServiceAnswer translationOrNone(std::optional<QString> translation);

// MyMemory, Baidu, Youdao, Tencent and DeepL.
std::unique_ptr<TranslationProtocol> makeKeyedProtocol(const TranslationConfig& config);

} // namespace sivra::services
