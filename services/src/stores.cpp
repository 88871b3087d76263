/*
 * Keeps settings and favorites as two JSON texts in a key-value store. Loading is lenient:
 * settings start from their defaults and take over just the members that pass their checks. Saving
 * builds the whole text anew and hands it to the store in one set(), after asking whether the
 * stored text is unreadable. The free functions go to the store on each call, while the models
 * hold a copy in memory and change it once the store has accepted the new text.
 */
#include "sivra/services/stores.h"

#include "sivra/engine/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <string>

namespace sivra::services {
namespace {

// The fallback stands in when nothing is stored. Text that is not valid JSON gives a null
// document, neither object nor array, so callers must test the kind first.
QJsonDocument parse(const std::optional<QString>& text, const char* fallback) {
    return QJsonDocument::fromJson(text ? text->toUtf8() : QByteArray(fallback));
}

// Writes no comma: the caller separates members. Both name and value are escaped, so quotes in a
// text cannot end it early.
void appendMember(std::string& out, const char* name, const QString& value) {
    engine::appendJsonString(out, name);
    out += ':';
    engine::appendJsonString(out, value.toStdString());
}

// Written by hand: the members keep their documented order, which
// QJsonObject (sorted by name) would not.
QString favoritesJson(const QList<Favorite>& favorites) {
    std::string out = "[";
    for (qsizetype i = 0; i < favorites.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '{';
        appendMember(out, "text", favorites[i].text);
        out += ',';
        appendMember(out, "translation", favorites[i].translation);
        out += ",\"at\":" + std::to_string(favorites[i].at) + '}';
    }
    out += ']';
    return QString::fromStdString(out);
}

// Files written by earlier versions may hold a number or a text where a
// switch belongs; they keep meaning what they meant then: 0 and "" are
// off, "no" is on.
bool switchIsOn(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0 && !std::isnan(value.toDouble());
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    default:
        return false;
    }
}

} // namespace

Settings loadSettings(const KeyValueStore& store) {
    Settings settings;
    const QJsonDocument document = parse(store.get(kSettingsKey), "{}");
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    const QJsonValue autoSpeak = object.value(QLatin1String("autoSpeak"));
    if (!autoSpeak.isUndefined() && !autoSpeak.isNull())
        settings.autoSpeak = switchIsOn(autoSpeak);
    const QJsonValue hotkey = object.value(QLatin1String("hotkey"));
    if (hotkey.isString() && !hotkey.toString().isEmpty())
        settings.hotkey = hotkey.toString();
    // A missing voice reads as an empty string, which is not in the voice list, so the default
    // stays.
    const QString voice = object.value(QLatin1String("voice")).toString();
    if (isSpeechVoice(voice))
        settings.voice = voice;
    const double rate = object.value(QLatin1String("speechRate")).toDouble();
    if (rate >= kMinSpeechRate && rate <= kMaxSpeechRate)
        settings.speechRate = rate;
    return settings;
}

bool saveSettings(KeyValueStore& store, const Settings& settings) {
    if (store.isUnreadable(kSettingsKey))
        return false;
    std::string out = "{\"autoSpeak\":";
    out += settings.autoSpeak ? "true" : "false";
    out += ',';
    appendMember(out, "hotkey", settings.hotkey);
    out += ',';
    appendMember(out, "voice", settings.voice);
    // QByteArray::number writes a point whatever the locale, as JSON needs, and up to six
    // significant digits: 1.25 becomes 1.25.
    out += ",\"speechRate\":" + QByteArray::number(settings.speechRate).toStdString() + '}';
    return store.set(kSettingsKey, QString::fromStdString(out));
}

QList<Favorite> loadFavorites(const KeyValueStore& store) {
    QList<Favorite> favorites;
    const QJsonDocument document = parse(store.get(kFavoritesKey), "[]");
    if (!document.isArray())
        return favorites;
    // An element that is not an object still takes its place in the list, with empty texts and
    // time 0.
    for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        favorites.append({entry.value(QLatin1String("text")).toString(),
                          entry.value(QLatin1String("translation")).toString(),
                          qint64(entry.value(QLatin1String("at")).toDouble())});
    }
    return favorites;
}

namespace {

bool holds(const QList<Favorite>& favorites, const QString& text) {
    return std::any_of(favorites.begin(), favorites.end(),
                       [&](const Favorite& f) { return f.text == text; });
}

// Newest first: the new entry goes to the front and whatever exceeds kMaxFavorites falls off the
// end. Working on a copy leaves the caller's list as it was if the save fails.
QList<Favorite> withAdded(QList<Favorite> favorites, const Favorite& favorite) {
    favorites.prepend(favorite);
    if (favorites.size() > kMaxFavorites)
        favorites.resize(kMaxFavorites);
    return favorites;
}

QList<Favorite> withRemoved(QList<Favorite> favorites, const QString& text) {
    favorites.removeIf([&](const Favorite& f) { return f.text == text; });
    return favorites;
}

// A stored list that cannot be read is never replaced by one change.
bool saveFavorites(KeyValueStore& store, const QList<Favorite>& favorites) {
    return !store.isUnreadable(kFavoritesKey) && store.set(kFavoritesKey, favoritesJson(favorites));
}

} // namespace

bool hasFavorite(const KeyValueStore& store, const QString& text) {
    return holds(loadFavorites(store), text);
}

bool addFavorite(KeyValueStore& store, const Favorite& favorite) {
    if (store.isUnreadable(kFavoritesKey))
        return false;
    // A text already held counts as success without a write, so the earlier entry keeps its
    // translation, time and place.
    const QList<Favorite> favorites = loadFavorites(store);
    return holds(favorites, favorite.text) || saveFavorites(store, withAdded(favorites, favorite));
}

bool removeFavorite(KeyValueStore& store, const QString& text) {
    return saveFavorites(store, withRemoved(loadFavorites(store), text));
}

bool SettingsModel::update(const Settings& changed) {
    if (!saveSettings(m_store, changed))
        return false;
    // Reached after a successful save, so a refused change leaves the settings in memory matching
    // the stored ones.
    m_settings = changed;
    return true;
}

// Loads at first use and then answers from memory; a change made through addFavorite() or
// removeFavorite() does not reach a list already loaded.
const QList<Favorite>& FavoritesModel::list() const {
    if (!m_favorites)
        m_favorites = loadFavorites(m_store);
    return *m_favorites;
}

bool FavoritesModel::contains(const QString& text) const {
    return holds(list(), text);
}

bool FavoritesModel::add(const Favorite& favorite) {
    // A duplicate writes nothing, but still reports failure when the store is unreadable, just as
    // a new entry would.
    return contains(favorite.text) ? !m_store.isUnreadable(kFavoritesKey)
                                   : replace(withAdded(list(), favorite));
}

bool FavoritesModel::remove(const QString& text) {
    return replace(withRemoved(list(), text));
}

bool FavoritesModel::replace(QList<Favorite> favorites) {
    if (!saveFavorites(m_store, favorites))
        return false;
    m_favorites = std::move(favorites);
    return true;
}

} // namespace sivra::services
