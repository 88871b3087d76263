#pragma once

#include "sivra/services/translation_config.h"

#include <QList>
#include <QString>

#include <memory>

namespace sivra::services {

// The translation services a user can choose, as the services page lists
// them and `sivra services` prints them.

enum class ServiceGroup { NoKey, OnThisComputer, NeedsKey };

// What the user fills in for a service.
enum class ServiceField {
    AppId,   // Baidu appid, Youdao appKey, Tencent SecretId
    Secret,  // the key or secret
    Model,   // a chat model's name
    BaseUrl, // a server of the user's own
    Email,   // MyMemory's optional e-mail
};

class TranslationProtocol;

// Where a service's requests go.
enum class ServiceAddress {
    Fixed,       // the service's own host (or the tests' loopback stand-in)
    UsersServer, // a server of the user's own: https, or http on a loopback address
    Function,    // the translation function's endpoint (TRANSLATE_ENDPOINT)
};

// One translation service, described once in a file of its own
// (services/src/translation/providers/): the client, the page, the settings
// and `sivra services` read it from here.
struct TranslationServiceInfo {
    TranslateProvider provider;
    QString id;   // its TRANSLATE_PROVIDER value
    QString name; // as the page shows it
    ServiceGroup group;
    QList<ServiceField> fields{};
    QString keyPage{};          // where the key is obtained; empty when none is needed
    QString base{};             // the fixed origin and path; empty for a server of the user's own
    QString defaultModel{};     // for chat services
    int maxRequestBytes = 8000; // a longer text is sent in pieces
    int minIntervalMs = 0;      // the service allows one request in this time; 0: no pacing
    bool appIdIsSecret = false; // Tencent's SecretId goes to the keyring too
    ServiceAddress address = ServiceAddress::Fixed;
    QString appIdLabel{}; // the page's labels of the app id and the secret
    QString secretLabel{};
    QString note{};                // what the page says of it; empty: where the text goes
    QString baseUrlExample{};      // the address field's example
    bool listsLocalModels = false; // the page offers the models installed here
    std::unique_ptr<TranslationProtocol> (*makeProtocol)(
        const TranslationConfig& config, const TranslationServiceInfo& info) = nullptr;
};

// Every service, in the page's order.
const QList<TranslationServiceInfo>& translationServices();

// The description of `provider`; the translation function's for Unknown.
const TranslationServiceInfo& serviceInfo(TranslateProvider provider);

// The group's heading on the page.
QString groupName(ServiceGroup group);

// The keyring entry of a service's field: "baidu.secret", "tencent.appId".
QString keyringEntry(TranslateProvider provider, ServiceField field);

// A fixed-host service's base, or the same path on the loopback origin that
// SIVRA_SERVICE_BASE names (tests); any other origin there is ignored.
QString fixedBase(const TranslationConfig& config, const QString& base);

// Whether the service needs `field` filled in before it can translate.
bool needsField(const TranslationServiceInfo& info, ServiceField field);

} // namespace sivra::services
