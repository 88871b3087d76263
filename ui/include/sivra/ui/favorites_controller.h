#pragma once

#include "sivra/engine/lookup.h"
#include "sivra/services/favorites.h"
#include "sivra/services/history.h"

#include <QString>

class QStackedWidget;

#include <functional>
#include <optional>
#include <utility>

namespace sivra::ui {

class FavoritesView;

// The favorites' edits from the popup: the ☆ button, 删除 and 撤销. Each
// goes to the stored list, which decides; a change that cannot be stored is
// said, and the list stays as it was.
class FavoritesController {
public:
    using Message = std::function<void(const QString& text)>;
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    FavoritesController(services::FavoritesModel& favorites, Clock now, Message message);

    const QList<services::Favorite>& list() const { return m_favorites.list(); }
    bool contains(const engine::LookupResult& result) const;
    // Adds the result, or removes it when it is kept already; whether it is
    // kept afterwards.
    bool toggle(const engine::LookupResult& result);
    // The same for an entry given by its parts (a history entry); `source`
    // is the text as selected when the English is its translation.
    bool toggleEntry(const QString& english, const QString& translation, const QString& source);
    bool toggleEntry(const services::HistoryEntry& entry) {
        return toggleEntry(entry.englishText, entry.translation,
                           entry.translated() ? entry.text : QString());
    }
    bool containsEntry(const services::HistoryEntry& entry) const {
        return m_favorites.contains(entry.englishText);
    }
    // Whether the word is kept with this sentence; keeps it (with its
    // card's content) or lets it go; whether it is kept afterwards.
    bool containsWord(const QString& word, const QString& sentence) const {
        return m_favorites.containsWord(word, sentence);
    }
    bool toggleWord(const services::Favorite& word);
    // Removes `entry` (see sameEntry): what was removed and where it stood,
    // for 撤销; none when nothing was removed.
    std::optional<std::pair<services::Favorite, qsizetype>> remove(const services::Favorite& entry);
    void restore(const services::Favorite& favorite, qsizetype index);

    // What the view asks of the rest of the popup; `changed` is told after
    // 删除 and 撤销, which are handled here (the ☆ may follow).
    struct ViewReach {
        std::function<void(const QString& text)> speak;
        std::function<void()> exportToAnki;
        std::function<void()> changed;
    };
    // Made in `views` on first use.
    FavoritesView& view(QStackedWidget& views, ViewReach reach);
    // The list drawn again, where the view is made.
    void showList();

private:
    void sayIfNotSaved(const services::StoreChange& change);

    services::FavoritesModel& m_favorites;
    Clock m_now;
    Message m_message;
    ViewReach m_viewReach;
    FavoritesView* m_view = nullptr; // owned by the views it was put in
};

} // namespace sivra::ui
