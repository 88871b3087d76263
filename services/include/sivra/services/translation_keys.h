#pragma once

#include "sivra/platform/secret_store.h"
#include "sivra/services/translation_config.h"

#include <QList>
#include <QString>

#include <functional>

namespace sivra::services {

// A key a service keeps in the keyring: its entry, the member of the
// configuration it fills, the environment variable that overrides it.
struct SecretField {
    QString entry;
    QString TranslationConfig::*member;
    QString variable;
};

// The keyring entries of `config`'s service.
QList<SecretField> secretFields(const TranslationConfig& config);

// What a keyring's answer says of the keyring.
KeyringReach reachOf(platform::SecretError error);

// Keyring reads together wait no longer than this.
inline constexpr int kKeyringLimitMs = 3000;

// The keys of `config`'s service from the keyring, where the environment
// does not set them (the environment overrides everything; a key the
// keyring lacks stays as the file gave it). `done` hears the completed
// configuration later, on the caller's thread, within `limitMs`: a keyring
// that has not answered by then is marked NotAnswering.
void loadKeys(TranslationConfig config, platform::SecretStore& keyring,
              std::function<void(TranslationConfig)> done, int limitMs = kKeyringLimitMs);

} // namespace sivra::services
