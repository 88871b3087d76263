#pragma once

// What the user keeps (☆): texts and words, in sivra.favorites.json.

#include "sivra/services/key_value_store.h"
#include "sivra/services/store_change.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace sivra::services {

inline const QString kFavoritesKey = QStringLiteral("sivra.favorites");

// A word kept from its card, with the sentence it was met in.
struct KeptWord {
    QString lemma{};               // its headword, when another ("ran" → "run")
    QString ipa{};                 // "/ˈræn/"
    QString sentence{};            // where it was met; empty for a word looked up alone
    QString sentenceTranslation{}; // the sentence's Chinese, when there was one

    bool operator==(const KeptWord&) const = default;
};

struct Favorite {
    QString text;        // the English text (a kept word: the word); identifies the entry
    QString translation; // empty when the lookup had none (a kept word: its senses)
    qint64 at = 0;       // milliseconds since the epoch
    QString source{};    // the text as selected, when it was translated into English
    // A kept word, identified by its word and sentence together. Its text
    // and translation are a text entry's, so versions that know no words
    // list it as the word and its senses.
    std::optional<KeptWord> word{};

    bool operator==(const Favorite&) const = default;
};

// Whether two entries are one: texts by their text, words by word and
// sentence; a text and a word never.
bool sameEntry(const Favorite& a, const Favorite& b);

// The list a favorites file holds, newest first; none when it holds
// something else (not JSON, not an array of entries with a text): such a
// file may still be the user's and is never replaced.
std::optional<QList<Favorite>> parseFavorites(const QString& stored);
// Newest first; empty when nothing, or anything but a favorites list, is
// stored.
QList<Favorite> loadFavorites(const KeyValueStore& store);

// The favorites as the running program holds them. The list is read on
// first use, not at start: it can be megabytes, and the popup needs it only
// once something is looked up. Each change reads the store again and is
// made to what is there, so another copy's entries (a second SIVRA on a
// synced folder, an edit by hand) are kept; a store that cannot be read or
// does not hold a favorites list is never replaced. There is no limit on
// the count below the store's size ceiling.
class FavoritesModel {
public:
    explicit FavoritesModel(KeyValueStore& store) : m_store(store) {}

    const QList<Favorite>& list() const;
    // Whether a text (not a word) is kept.
    bool contains(const QString& text) const;
    bool containsWord(const QString& word, const QString& sentence) const;
    // Adds at the front unless the entry is already kept (see sameEntry).
    StoreChange add(const Favorite& favorite);
    // Removes the text entry of `text`; kept words stay.
    StoreChange remove(const QString& text);
    StoreChange removeWord(const QString& word, const QString& sentence);
    // Puts back an entry just removed, at its place (undo), unless its text
    // is kept again meanwhile.
    StoreChange insert(const Favorite& favorite, qsizetype index);

private:
    // What the store holds now, or why it cannot be changed.
    std::variant<QList<Favorite>, StoreFailure> readForChange() const;
    StoreChange change(const std::function<bool(QList<Favorite>&)>& edit);
    StoreChange replace(QList<Favorite> favorites);

    KeyValueStore& m_store;
    mutable std::optional<QList<Favorite>> m_favorites;
};

} // namespace sivra::services
