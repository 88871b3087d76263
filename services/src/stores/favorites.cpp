#include "sivra/services/favorites.h"

#include "sivra/engine/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>

namespace sivra::services {
namespace {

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

} // namespace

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

StoreChange FavoritesModel::replace(QList<Favorite> favorites) {
    if (!m_store.set(kFavoritesKey, favoritesJson(favorites)))
        return {StoreFailure::WriteFailed};
    m_favorites = std::move(favorites);
    return {};
}

} // namespace sivra::services
