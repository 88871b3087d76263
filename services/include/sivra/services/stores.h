#pragma once

#include "sivra/services/key_value_store.h"

#include <QList>
#include <QString>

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

    bool operator==(const Settings&) const = default;
};

// Defaults for anything missing or malformed; the stored text is left as it
// is until the next save.
Settings loadSettings(const KeyValueStore& store);
// {"autoSpeak":…,"hotkey":…}. False, with the stored file untouched, when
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

} // namespace sivra::services
