#pragma once

// Which translation service translates, and its settings: read from
// sivra.conf and the environment (config_file.h), the keys from the
// keyring, and written back by the services page.

#include "sivra/services/config_file.h"
#include "sivra/services/translation_service_list.h"

#include <QString>

namespace sivra::services {

// The service that translates, by TRANSLATE_PROVIDER: "function" (the
// default), "openai" (any chat-completions server by its URL),
// "libretranslate", or one of the services with a fixed host: "mymemory",
// "ollama", "baidu", "youdao", "tencent", "deepl", "deepseek", "qwen",
// "zhipu", "openai-official". translation_services.h describes each.
enum class TranslateProvider {
#define SIVRA_PROVIDER_VALUE(name, describe) name,
    SIVRA_TRANSLATION_SERVICES(SIVRA_PROVIDER_VALUE)
#undef SIVRA_PROVIDER_VALUE
        Unknown
};

// The TRANSLATE_PROVIDER value of a provider, and back.
QString providerId(TranslateProvider provider);
TranslateProvider providerNamed(const QString& name);

// What the keyring said when the keys were read: a key it holds is missing
// from the configuration when it did not answer.
enum class KeyringReach {
    NotAsked,    // no key of this service lives in the keyring, or none was read
    Answered,    // it answered (with the key, or that it holds none)
    NoKeyring,   // no keyring service runs in this session
    NotAnswering // it is there but refused, failed or did not answer in time
};

struct TranslationConfig {
    QString endpoint; // TRANSLATE_ENDPOINT: full https URL of the translation function
    QString anonKey;  // SUPABASE_ANON_KEY: service token; may be empty
    QString caFile;   // TRANSLATE_CA_FILE: extra trusted authorities (PEM); may be empty
    TranslateProvider provider = TranslateProvider::SIVRA_DEFAULT_TRANSLATION_SERVICE;
    QString baseUrl{}; // TRANSLATE_BASE_URL: the openai or libretranslate server
    QString model{};   // TRANSLATE_MODEL: the openai model
    QString apiKey{};  // TRANSLATE_API_KEY: the key or secret of the service
    QString appId{};   // TRANSLATE_APP_ID: Baidu's appid, Youdao's appKey, Tencent's SecretId
    QString email{};   // MYMEMORY_EMAIL: MyMemory's larger daily allowance
    QString region{};  // TENCENT_REGION: ap-beijing unless set
    // SIVRA_SERVICE_BASE: for tests, a loopback origin that stands in for a
    // fixed-host service's; ignored unless it is a loopback address.
    QString serviceBase{};
    // REQUEST_TIMEOUT (seconds): no request lasts longer, however steadily
    // its answer drips.
    int requestTimeoutMs = kDefaultRequestTimeoutMs;
    KeyringReach keyring = KeyringReach::NotAsked;

    // Whether anything was set up to translate with.
    bool configured() const;
};

TranslationConfig loadTranslationConfig();

// Writes the choice of service and its non-secret fields to the settings
// file and leaves every other line as it was; a key the file held is
// dropped once the keyring holds the key (`keyInKeyring`), and kept
// otherwise, so no key is lost. False when the file cannot be written.
bool saveTranslationChoice(const TranslationConfig& config, bool keyInKeyring);

} // namespace sivra::services
