// Where a translation service's keys come from: the environment over the
// keyring over the settings file, and a keyring that answers too late or not
// at all never holds a lookup up.

#include "sivra/services/translation_keys.h"

#include "sivra/services/translation_services.h"

#include <QTimer>

#include <algorithm>

namespace sivra::services {
namespace {

const QString kKeyVariable = QStringLiteral("TRANSLATE_API_KEY");
const QString kAppIdVariable = QStringLiteral("TRANSLATE_APP_ID");

} // namespace

QList<SecretField> secretFields(const TranslationConfig& config) {
    const TranslationServiceInfo& info = serviceInfo(config.provider);
    QList<SecretField> fields;
    if (info.fields.contains(ServiceField::Secret))
        fields.append({keyringEntry(config.provider, ServiceField::Secret),
                       &TranslationConfig::apiKey, kKeyVariable});
    if (info.appIdIsSecret)
        fields.append({keyringEntry(config.provider, ServiceField::AppId),
                       &TranslationConfig::appId, kAppIdVariable});
    return fields;
}

KeyringReach reachOf(platform::SecretError error) {
    switch (error) {
    case platform::SecretError::None:
    case platform::SecretError::NotFound:
        return KeyringReach::Answered;
    case platform::SecretError::NoKeyring:
        return KeyringReach::NoKeyring;
    case platform::SecretError::Denied:
    case platform::SecretError::TimedOut:
    case platform::SecretError::Other:
        break;
    }
    return KeyringReach::NotAnswering;
}

void loadKeys(TranslationConfig config, platform::SecretStore& keyring,
              std::function<void(TranslationConfig)> done, int limitMs) {
    QList<SecretField> fields = secretFields(config);
    fields.removeIf([](const SecretField& f) { return settingFromEnvironment(f.variable); });
    if (fields.isEmpty()) {
        QTimer::singleShot(0,
                           [config = std::move(config), done = std::move(done)] { done(config); });
        return;
    }
    // Every entry is asked for at once, and the whole waits no longer than
    // `limitMs`: a keyring that does not answer then counts as such, and
    // the keys the file and the environment give are used.
    struct Load {
        TranslationConfig config;
        std::function<void(TranslationConfig)> done;
        qsizetype waiting;
        bool finished = false;
        void finish() {
            if (!std::exchange(finished, true))
                done(config);
        }
    };
    auto load = std::make_shared<Load>(Load{std::move(config), std::move(done), fields.size()});
    for (const SecretField& field : fields) {
        keyring.read(field.entry,
                     [load, field](std::optional<QString> value, platform::SecretError error) {
                         if (load->finished)
                             return;
                         if (value && !value->isEmpty())
                             load->config.*(field.member) = *value;
                         // The worst answer of all the entries read is the one kept.
                         load->config.keyring = std::max(load->config.keyring, reachOf(error));
                         if (--load->waiting == 0)
                             load->finish();
                     });
    }
    QTimer::singleShot(limitMs, [load] {
        if (load->finished)
            return;
        load->config.keyring = KeyringReach::NotAnswering;
        load->finish();
    });
}

} // namespace sivra::services
