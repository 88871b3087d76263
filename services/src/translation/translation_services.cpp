#include "sivra/services/translation_services.h"

#include "providers/providers.h"
#include "translation_protocol.h"

namespace sivra::services {
namespace {

// The services in the page's order; each is described in its own file.
// In the list's order (translation_service_list.h), which is the page's.
QList<TranslationServiceInfo> makeServices() {
    return {
#define SIVRA_DESCRIBE_SERVICE(name, describe) describe(),
        SIVRA_TRANSLATION_SERVICES(SIVRA_DESCRIBE_SERVICE)
#undef SIVRA_DESCRIBE_SERVICE
    };
}

} // namespace

const QList<TranslationServiceInfo>& translationServices() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid after a lookup returns.
    static const QList<TranslationServiceInfo> services = makeServices();
    return services;
}

// A provider the list lacks (Unknown) is described as the default service,
// named in the list, whatever position it has there.
const TranslationServiceInfo& serviceInfo(TranslateProvider provider) {
    const TranslationServiceInfo* fallback = nullptr;
    for (const TranslationServiceInfo& info : translationServices()) {
        if (info.provider == provider)
            return info;
        if (info.provider == TranslateProvider::SIVRA_DEFAULT_TRANSLATION_SERVICE)
            fallback = &info;
    }
    return *fallback;
}

QString groupName(ServiceGroup group) {
    switch (group) {
    case ServiceGroup::NoKey:
        return QStringLiteral("无需密钥");
    case ServiceGroup::OnThisComputer:
        return QStringLiteral("本机");
    case ServiceGroup::NeedsKey:
        return QStringLiteral("需要密钥");
    }
    return {};
}

QString keyringEntry(TranslateProvider provider, ServiceField field) {
    // loadKeys() reads keys under this name, so changing an id or a suffix leaves keys stored
    // earlier unfound.
    return providerId(provider) +
           (field == ServiceField::AppId ? QStringLiteral(".appId") : QStringLiteral(".secret"));
}

bool needsField(const TranslationServiceInfo& info, ServiceField field) {
    if (!info.fields.contains(field))
        return false;
    // The e-mail, a local server's key and a model with a default are
    // optional.
    switch (field) {
    case ServiceField::Email:
        return false;
    case ServiceField::Secret:
        return info.group == ServiceGroup::NeedsKey;
    case ServiceField::Model:
        return info.defaultModel.isEmpty();
    default:
        return true;
    }
}

QString providerId(TranslateProvider provider) {
    // Searches for itself instead of using serviceInfo(), whose fallback would give a provider
    // without a row the last row's id.
    for (const TranslationServiceInfo& info : translationServices())
        if (info.provider == provider)
            return info.id;
    return QStringLiteral("unknown");
}

TranslateProvider providerNamed(const QString& name) {
    // Ids are compared in lower case, so a row's id must be lower case to be found. An empty name
    // means Function, while an unrecognised one becomes Unknown, which configured() refuses.
    const QString key = name.trimmed().toLower();
    if (key.isEmpty())
        return TranslateProvider::Function;
    for (const TranslationServiceInfo& info : translationServices())
        if (key == info.id)
            return info.provider;
    return TranslateProvider::Unknown;
}

bool TranslationConfig::configured() const {
    // Has to come before serviceInfo(), which answers with some row even for a provider it does
    // not find.
    if (provider == TranslateProvider::Unknown)
        return false;
    const TranslationServiceInfo& info = serviceInfo(provider);
    // Only the address is judged here; a missing key is for the protocol's missing() to report.
    switch (info.address) {
    case ServiceAddress::Function:
        return !endpoint.isEmpty();
    case ServiceAddress::UsersServer:
        // A server whose address the user types needs it; Ollama's is known.
        return !info.fields.contains(ServiceField::BaseUrl) || !baseUrl.isEmpty();
    case ServiceAddress::Fixed:
        break;
    }
    return true;
}

std::unique_ptr<TranslationProtocol> makeTranslationProtocol(const TranslationConfig& config) {
    const TranslationServiceInfo& info = serviceInfo(config.provider);
    return info.makeProtocol(config, info);
}

} // namespace sivra::services
