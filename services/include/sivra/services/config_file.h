#pragma once

#include "sivra/engine/transcription.h"

#include <QString>

namespace sivra::services {

// Run-time settings (sivra.conf and the environment). Each key is read from
// the environment variable of the same name when it is set (even to an
// empty value), else from the per-user INI file configFilePath(). Nothing
// here is compiled in except an optional default endpoint; keys never are.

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

inline constexpr int kDefaultRequestTimeoutMs = 60000;

// REQUEST_TIMEOUT in milliseconds (a positive number of seconds), else 60 s.
int requestTimeoutMs();

// Whether `name` is set in the environment, which overrides the file and the
// keyring alike.
bool settingFromEnvironment(const QString& name);

// IPA_FALLBACK: how words the lexicon lacks are transcribed: "model" (the
// default, the learned spelling-to-sound model) or "rules" (the letter
// rules alone, the transcription of earlier versions).
engine::UnknownWords ipaFallback();

} // namespace sivra::services
