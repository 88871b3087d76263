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

// The fallback is used only when nothing was read. Stored text that is not JSON gives a null
// document, which callers must test for.
QJsonDocument parse(const std::optional<QString>& text, const char* fallback) {
    return QJsonDocument::fromJson(text ? text->toUtf8() : QByteArray(fallback));
}

// Both name and value are escaped here, but the separating commas are the caller's part.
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
        out += ",\"at\":" + std::to_string(favorites[i].at);
        // Only translated entries carry their source: files of entries
        // without one stay as earlier versions wrote them.
        if (!favorites[i].source.isEmpty()) {
            out += ',';
            appendMember(out, "source", favorites[i].source);
        }
        if (const auto& word = favorites[i].word) {
            out += ",\"kind\":\"word\",";
            appendMember(out, "lemma", word->lemma);
            out += ',';
            appendMember(out, "ipa", word->ipa);
            out += ',';
            appendMember(out, "sentence", word->sentence);
            out += ',';
            appendMember(out, "sentenceTranslation", word->sentenceTranslation);
        }
        out += '}';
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
    const QString voice = object.value(QLatin1String("voice")).toString();
    if (isSpeechVoice(voice))
        settings.voice = voice;
    const double rate = object.value(QLatin1String("speechRate")).toDouble();
    if (rate >= kMinSpeechRate && rate <= kMaxSpeechRate)
        settings.speechRate = rate;
    const QJsonValue keepHistory = object.value(QLatin1String("keepHistory"));
    if (!keepHistory.isUndefined() && !keepHistory.isNull())
        settings.keepHistory = switchIsOn(keepHistory);
    const QJsonValue limit = object.value(QLatin1String("historyLimit"));
    if (limit.isDouble() && limit.toDouble() >= 0 && limit.toDouble() <= kMaxHistoryLimit)
        settings.historyLimit = int(limit.toDouble());
    const QJsonValue regionHotkey = object.value(QLatin1String("regionHotkey"));
    if (regionHotkey.isString())
        settings.regionHotkey = regionHotkey.toString();
    if (object.value(QLatin1String("ipaAccent")).toString() == QLatin1String("uk"))
        settings.ipaAccent = QStringLiteral("uk");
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
    out += ",\"speechRate\":" + QByteArray::number(settings.speechRate).toStdString();
    out += ",\"keepHistory\":";
    out += settings.keepHistory ? "true" : "false";
    out += ",\"historyLimit\":" + std::to_string(settings.historyLimit) + ',';
    appendMember(out, "regionHotkey", settings.regionHotkey);
    out += ',';
    appendMember(out, "ipaAccent", settings.ipaAccent);
    out += '}';
    return store.set(kSettingsKey, QString::fromStdString(out));
}

namespace {

// Entries written before words could be kept have no kind: they are texts.
std::optional<KeptWord> keptWordOf(const QJsonObject& entry) {
    if (entry.value(QLatin1String("kind")).toString() != QLatin1String("word"))
        return std::nullopt;
    return KeptWord{entry.value(QLatin1String("lemma")).toString(),
                    entry.value(QLatin1String("ipa")).toString(),
                    entry.value(QLatin1String("sentence")).toString(),
                    entry.value(QLatin1String("sentenceTranslation")).toString()};
}

} // namespace

bool sameEntry(const Favorite& a, const Favorite& b) {
    if (a.text != b.text || a.word.has_value() != b.word.has_value())
        return false;
    return !a.word || a.word->sentence == b.word->sentence;
}

std::optional<QList<Favorite>> parseFavorites(const QString& stored) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Favorite> favorites;
    const QJsonArray entries = document.array();
    favorites.reserve(entries.size());
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QJsonValue text = entry.value(QLatin1String("text"));
        if (!value.isObject() || !text.isString())
            return std::nullopt;
        favorites.append({text.toString(), entry.value(QLatin1String("translation")).toString(),
                          // A time no qint64 holds (a hand-edited 1e22) reads as
                          // unknown instead of overflowing the conversion.
                          entry.value(QLatin1String("at")).toInteger(),
                          entry.value(QLatin1String("source")).toString(), keptWordOf(entry)});
    }
    return favorites;
}

// Nothing stored, unreadable and unparsable all look like an empty list here. That suits display
// only; edits go through readForChange, which tells them apart.
QList<Favorite> loadFavorites(const KeyValueStore& store) {
    const std::optional<QString> stored = store.get(kFavoritesKey);
    return stored ? parseFavorites(*stored).value_or(QList<Favorite>()) : QList<Favorite>();
}

namespace {

bool holds(const QList<Favorite>& favorites, const Favorite& entry) {
    return std::any_of(favorites.begin(), favorites.end(),
                       [&](const Favorite& f) { return sameEntry(f, entry); });
}

Favorite textEntry(const QString& text) {
    return {text, {}};
}

Favorite wordEntry(const QString& word, const QString& sentence) {
    Favorite entry{word, {}};
    entry.word = KeptWord{};
    entry.word->sentence = sentence;
    return entry;
}

} // namespace

bool SettingsModel::update(const Settings& changed) {
    // Writing comes first, so after a failure m_settings still matches what was loaded or last
    // saved.
    if (!saveSettings(m_store, changed))
        return false;
    m_settings = changed;
    return true;
}

// Loads at the first call and then answers from m_favorites. What another process stores later
// shows up only after a change made through this model.
const QList<Favorite>& FavoritesModel::list() const {
    if (!m_favorites)
        m_favorites = loadFavorites(m_store);
    return *m_favorites;
}

bool FavoritesModel::contains(const QString& text) const {
    return holds(list(), textEntry(text));
}

bool FavoritesModel::containsWord(const QString& word, const QString& sentence) const {
    return holds(list(), wordEntry(word, sentence));
}

// An absent entry is an empty list to start from, but an entry that exists and gives no text is a
// failure. Without the holds() test, adding one favorite would replace an unreadable file with a
// list of one.
std::variant<QList<Favorite>, StoreFailure> FavoritesModel::readForChange() const {
    const std::optional<QString> stored = m_store.get(kFavoritesKey);
    if (!stored)
        return m_store.holds(kFavoritesKey)
                   ? std::variant<QList<Favorite>, StoreFailure>(StoreFailure::Unreadable)
                   : QList<Favorite>();
    if (auto favorites = parseFavorites(*stored))
        return std::move(*favorites);
    return StoreFailure::Unparsable;
}

// Reads what is stored now, lets `edit` change it (false: nothing to
// change) and writes it back.
StoreChange FavoritesModel::change(const std::function<bool(QList<Favorite>&)>& edit) {
    auto stored = readForChange();
    if (auto* failure = std::get_if<StoreFailure>(&stored))
        return {*failure};
    auto& favorites = std::get<QList<Favorite>>(stored);
    if (!edit(favorites)) {
        // No write is needed, yet the list just read may be newer than the cached one, so it is
        // kept. The result is the same as for a successful change.
        m_favorites = std::move(favorites);
        return {};
    }
    return replace(std::move(favorites));
}

StoreChange FavoritesModel::add(const Favorite& favorite) {
    return change([&](QList<Favorite>& favorites) {
        if (holds(favorites, favorite))
            return false;
        favorites.prepend(favorite);
        return true;
    });
}

StoreChange FavoritesModel::insert(const Favorite& favorite, qsizetype index) {
    return change([&](QList<Favorite>& favorites) {
        if (holds(favorites, favorite))
            return false;
        favorites.insert(std::clamp<qsizetype>(index, 0, favorites.size()), favorite);
        return true;
    });
}

StoreChange FavoritesModel::remove(const QString& text) {
    return change([&](QList<Favorite>& favorites) {
        favorites.removeIf([&](const Favorite& f) { return sameEntry(f, textEntry(text)); });
        return true;
    });
}

StoreChange FavoritesModel::removeWord(const QString& word, const QString& sentence) {
    const Favorite entry = wordEntry(word, sentence);
    return change([&](QList<Favorite>& favorites) {
        favorites.removeIf([&](const Favorite& f) { return sameEntry(f, entry); });
        return true;
    });
}

// Stores the given list without looking at what is there; change() calls it after its own read.
// The cached list stays as it was if the write fails.
StoreChange FavoritesModel::replace(QList<Favorite> favorites) {
    if (!m_store.set(kFavoritesKey, favoritesJson(favorites)))
        return {StoreFailure::WriteFailed};
    m_favorites = std::move(favorites);
    return {};
}

} // namespace sivra::services
