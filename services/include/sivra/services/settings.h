#pragma once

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

struct TranslationConfig {
    QString endpoint; // TRANSLATE_ENDPOINT: full https URL of the translation function
    QString anonKey;  // SUPABASE_ANON_KEY: service token; may be empty
    QString caFile;   // TRANSLATE_CA_FILE: extra trusted authorities (PEM); may be empty
};

TranslationConfig loadTranslationConfig();

} // namespace sivra::services
