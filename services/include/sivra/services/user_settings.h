#pragma once

// The user's choices in the popup's 设置, kept in sivra.settings.json.

#include "sivra/services/history.h"
#include "sivra/services/key_value_store.h"
#include "sivra/services/speech.h"
#include "sivra/services/store_change.h"

#include <QString>

namespace sivra::services {

// The hotkey a new user has (Command + Shift + D on macOS, Control + Shift +
// D elsewhere); every other place that names the default reads it here.
inline const QString kDefaultHotkey = QStringLiteral("CmdOrCtrl+Shift+D");
inline const QString kSettingsKey = QStringLiteral("sivra.settings");

struct Settings {
    bool autoSpeak = true;
    QString hotkey = kDefaultHotkey;
    QString voice = kDefaultVoice;
    double speechRate = kDefaultSpeechRate;   // of the normal speed
    bool keepHistory = true;                  // off: no lookup is recorded
    int historyLimit = kDefaultHistoryLimit;  // entries kept; 0 keeps all
    QString regionHotkey = {};                // 截图识字's own hotkey; empty: none
    QString ipaAccent = QStringLiteral("us"); // 音标: "us" (美式) or "uk" (英式)

    SpeechOptions speech() const { return {voice, speechRate}; }
    bool operator==(const Settings&) const = default;
};

// Defaults for anything missing or malformed; the stored text is left as it
// is until the next save.
Settings loadSettings(const KeyValueStore& store);
// {"autoSpeak":…,"hotkey":…,"voice":…,"speechRate":…,"keepHistory":…,
// "historyLimit":…,"regionHotkey":…,"ipaAccent":…}. False, with the stored file untouched, when
// the write failed or the stored settings exist but cannot be read.
bool saveSettings(KeyValueStore& store, const Settings& settings);

// The settings as the running program holds them: read once at start and
// written on each change. A change the store refuses is not made in memory
// either, so what the program does always matches what is stored.
class SettingsModel {
public:
    explicit SettingsModel(KeyValueStore& store)
        : m_store(store), m_settings(loadSettings(store)) {}

    const Settings& settings() const { return m_settings; }
    // False, with nothing changed, when the store refused the new settings.
    bool update(const Settings& changed);

private:
    KeyValueStore& m_store;
    Settings m_settings;
};

} // namespace sivra::services
