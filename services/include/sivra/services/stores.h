#pragma once

#include "sivra/services/key_value_store.h"
#include "sivra/services/speech.h"

#include <QList>
#include <QString>

#include <optional>

namespace sivra::services {

// The hotkey a new user has (Command + Shift + D on macOS, Control + Shift +
// D elsewhere); every other place that names the default reads it here.
inline const QString kDefaultHotkey = QStringLiteral("CmdOrCtrl+Shift+D");
inline const QString kSettingsKey = QStringLiteral("sivra.settings");
inline const QString kFavoritesKey = QStringLiteral("sivra.favorites");
inline constexpr int kMaxFavorites = 500;

struct Settings {
    bool autoSpeak = true;
    QString hotkey = kDefaultHotkey;
    QString voice = kDefaultVoice;
    double speechRate = kDefaultSpeechRate; // of the normal speed

    SpeechOptions speech() const { return {voice, speechRate}; }
    bool operator==(const Settings&) const = default;
};

// Defaults for anything missing or malformed; the stored text is left as it
// is until the next save.
Settings loadSettings(const KeyValueStore& store);
// {"autoSpeak":…,"hotkey":…,"voice":…,"speechRate":…}. False, with the stored file untouched, when
// the write failed or the stored settings exist but cannot be read.
bool saveSettings(KeyValueStore& store, const Settings& settings);

struct Favorite {
    QString text;        // the English text; identifies the entry
    QString translation; // empty when the lookup had none
    qint64 at = 0;       // milliseconds since the epoch

    bool operator==(const Favorite&) const = default;
};

// Newest first; empty when nothing or something malformed is stored.
QList<Favorite> loadFavorites(const KeyValueStore& store);
bool hasFavorite(const KeyValueStore& store, const QString& text);
// Adds at the front unless the text is already kept; keeps at most 500.
// Both change nothing and answer false when the stored list exists but
// cannot be read (it would otherwise be replaced by the one change) or the
// new list cannot be written (too large for the store, say).
bool addFavorite(KeyValueStore& store, const Favorite& favorite);
bool removeFavorite(KeyValueStore& store, const QString& text);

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

// The favorites as the running program holds them, under the same rules as
// the functions above. The list is read on first use, not at start: it can
// be megabytes, and the popup needs it only once something is looked up.
class FavoritesModel {
public:
    explicit FavoritesModel(KeyValueStore& store) : m_store(store) {}

    const QList<Favorite>& list() const;
    bool contains(const QString& text) const;
    bool add(const Favorite& favorite);
    bool remove(const QString& text);

private:
    bool replace(QList<Favorite> favorites);

    KeyValueStore& m_store;
    mutable std::optional<QList<Favorite>> m_favorites;
};

} // namespace sivra::services
