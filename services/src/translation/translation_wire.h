#pragma once

#include "translation_protocol.h"

#include "sivra/services/translation_services.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace sivra::services {

// Shared by the services' wire formats.

// The string at a path of member names in a JSON answer (the first element
// of any array on the way), or none.
std::optional<QString> stringAt(const QByteArray& answer, std::initializer_list<const char*> path);
// A status or error code at a path, written as a number or a string.
std::optional<QString> codeAt(const QByteArray& answer, std::initializer_list<const char*> path);
// `path` appended to a base URL without doubling its slash.
QUrl under(const QString& base, const char* path);
ServiceFailure httpFailure(int status);
ServiceAnswer translationOrNone(std::optional<QString> translation);
// The texts of the list at `listMember` of an answer, one a line: each item
// the text itself, or, with `itemMember`, that member of it. An item that is
// not text, however valid the JSON, makes no translation: it would be shown
// as an empty line; so does an empty list.
ServiceAnswer joinedLines(const QByteArray& answer, const char* listMember,
                          const char* itemMember = nullptr);

// A protocol made from the configuration and the service's description.
template <typename Protocol>
std::unique_ptr<TranslationProtocol> makeProtocol(const TranslationConfig& config,
                                                  const TranslationServiceInfo& info) {
    return std::make_unique<Protocol>(config, info);
}

// A POST of a JSON body, and of form fields.
HttpCall jsonCall(const QUrl& url, QByteArray body);
HttpCall formCall(const QUrl& url, const QList<QPair<QString, QString>>& fields);
// "Authorization: Bearer KEY", when there is a key.
void bearer(HttpCall& call, const QString& key);
// Appends "name":"value" to a JSON object being written ("{" so far, or
// members already), in the order the members are written.
void appendJsonMember(std::string& out, const char* name, const QString& value);

using CodeKinds = std::initializer_list<std::pair<const char*, Kind>>;
// The kind a service's error code names, or none for a code not listed.
std::optional<Kind> kindOfCode(const QString& code, CodeKinds kinds);

// Which of an app id and a key is missing ("app id", "key"), or empty.
QString appIdOrKeyMissing(const TranslationConfig& config);
// "key" when the key is missing, or empty.
QString keyMissing(const TranslationConfig& config);

} // namespace sivra::services
