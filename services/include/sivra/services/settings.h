#pragma once

#include "sivra/engine/transcription.h"

#include <QString>

namespace sivra::services {

// Run-time settings. Each key is read from the environment variable of the
// same name when it is set (even to an empty value), else from the per-user
// INI file configFilePath(). Nothing here is compiled in except an optional
// default endpoint; keys never are.

// ~/.config/SIVRA/sivra.conf on Linux (honouring XDG_CONFIG_HOME).
QString configFilePath();

// The value of `key`, or an empty string when neither source has it.
QString settingValue(const QString& key);

// Whether a value holds control characters, which in a request header would
// end it early and start another: such keys are never sent.
bool hasControlCharacters(const QString& value);
// Whether a key read from the settings is plain text: no replacement
// character (what invalid UTF-8 reads as) and no line or paragraph
// separator (U+2028, U+2029).
bool isPlainKeyText(const QString& value);

// The most of sivra.conf that is read: a settings file is a few lines, and
// a huge one would cost its size in memory at every lookup of a setting.
inline constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

// The service that translates, by TRANSLATE_PROVIDER: "function" (the
// default), "openai" (any chat-completions server by its URL),
// "libretranslate", or one of the services with a fixed host: "mymemory",
// "ollama", "baidu", "youdao", "tencent", "deepl", "deepseek", "qwen",
// "zhipu", "openai-official". translation_services.h describes each.
enum class TranslateProvider {
    Function,
    OpenAi,
    LibreTranslate,
    MyMemory,
    Ollama,
    Baidu,
    Youdao,
    Tencent,
    DeepL,
    DeepSeek,
    Qwen,
    Zhipu,
    OpenAiOfficial,
    Unknown
};

// The TRANSLATE_PROVIDER value of a provider, and back.
QString providerId(TranslateProvider provider);
TranslateProvider providerNamed(const QString& name);

inline constexpr int kDefaultRequestTimeoutMs = 60000;

// REQUEST_TIMEOUT in milliseconds (a positive number of seconds), else 60 s.
int requestTimeoutMs();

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
    TranslateProvider provider = TranslateProvider::Function;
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

// Whether `name` is set in the environment, which overrides the file and the
// keyring alike.
bool settingFromEnvironment(const QString& name);

// Writes the choice of service and its non-secret fields to the settings
// file and leaves every other line as it was; a key the file held is
// dropped once the keyring holds the key (`keyInKeyring`), and kept
// otherwise, so no key is lost. False when the file cannot be written.
bool saveTranslationChoice(const TranslationConfig& config, bool keyInKeyring);

// IPA_FALLBACK: how words the lexicon lacks are transcribed: "model" (the
// default, the learned spelling-to-sound model) or "rules" (the letter
// rules alone, the transcription of earlier versions).
engine::UnknownWords ipaFallback();

} // namespace sivra::services
