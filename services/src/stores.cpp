#include "sivra/services/stores.h"

#include "sivra/engine/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>

namespace sivra::services {
namespace {

QJsonDocument parse(const std::optional<QString>& text, const char* fallback) {
    return QJsonDocument::fromJson(text ? text->toUtf8() : QByteArray(fallback));
}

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

// A stored value of another type still switches auto-speak the way a
// script reading the same record would: 0 and "" are off, "no" is on.
bool isTruthy(const QJsonValue& value) {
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
        settings.autoSpeak = isTruthy(autoSpeak);
    const QJsonValue hotkey = object.value(QLatin1String("hotkey"));
    if (hotkey.isString() && !hotkey.toString().isEmpty())
        settings.hotkey = hotkey.toString();
    return settings;
}

bool saveSettings(KeyValueStore& store, const Settings& settings) {
    if (store.isUnreadable(kSettingsKey))
        return false;
    std::string out = "{\"autoSpeak\":";
    out += settings.autoSpeak ? "true" : "false";
    out += ',';
    appendMember(out, "hotkey", settings.hotkey);
    out += '}';
    return store.set(kSettingsKey, QString::fromStdString(out));
}

QList<Favorite> loadFavorites(const KeyValueStore& store) {
    QList<Favorite> favorites;
    const QJsonDocument document = parse(store.get(kFavoritesKey), "[]");
    if (!document.isArray())
        return favorites;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        favorites.append({entry.value(QLatin1String("text")).toString(),
                          entry.value(QLatin1String("translation")).toString(),
                          qint64(entry.value(QLatin1String("at")).toDouble())});
    }
    return favorites;
}

bool hasFavorite(const KeyValueStore& store, const QString& text) {
    const auto favorites = loadFavorites(store);
    return std::any_of(favorites.begin(), favorites.end(),
                       [&](const Favorite& f) { return f.text == text; });
}

bool addFavorite(KeyValueStore& store, const Favorite& favorite) {
    if (store.isUnreadable(kFavoritesKey))
        return false;
    QList<Favorite> favorites = loadFavorites(store);
    for (const Favorite& kept : favorites) {
        if (kept.text == favorite.text)
            return true;
    }
    favorites.prepend(favorite);
    if (favorites.size() > kMaxFavorites)
        favorites.resize(kMaxFavorites);
    return store.set(kFavoritesKey, favoritesJson(favorites));
}

bool removeFavorite(KeyValueStore& store, const QString& text) {
    if (store.isUnreadable(kFavoritesKey))
        return false;
    QList<Favorite> favorites = loadFavorites(store);
    favorites.removeIf([&](const Favorite& f) { return f.text == text; });
    return store.set(kFavoritesKey, favoritesJson(favorites));
}

} // namespace sivra::services
