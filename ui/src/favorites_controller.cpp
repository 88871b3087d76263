#include "sivra/ui/favorites_controller.h"

#include "sivra/ui/failure_text.h"

#include "sivra/ui/favorites_view.h"

#include <QDateTime>
#include <QStackedWidget>

#include <algorithm>

namespace sivra::ui {
FavoritesController::FavoritesController(services::FavoritesModel& favorites, Clock now,
                                         Message message)
    : m_favorites(favorites), m_now(std::move(now)), m_message(std::move(message)) {}

bool FavoritesController::contains(const engine::LookupResult& result) const {
    return m_favorites.contains(QString::fromStdString(result.englishText));
}

bool FavoritesController::toggle(const engine::LookupResult& result) {
    // An entry translated into English keeps the text as selected.
    return toggleEntry(QString::fromStdString(result.englishText),
                       QString::fromStdString(result.translation.value_or("")),
                       result.translatedFrom ? QString::fromStdString(result.sourceText)
                                             : QString());
}

bool FavoritesController::toggleEntry(const QString& english, const QString& translation,
                                      const QString& source) {
    // The list decides, not the button: it may have changed in 我的收藏.
    const bool kept = m_favorites.contains(english);
    services::StoreChange change;
    if (kept) {
        change = m_favorites.remove(english);
    } else {
        const qint64 now = m_now ? m_now() : QDateTime::currentMSecsSinceEpoch();
        change = m_favorites.add({english, translation, now, source});
    }
    sayIfNotSaved(change);
    return change ? !kept : kept;
}

bool FavoritesController::toggleWord(const services::Favorite& word) {
    const QString sentence = word.word ? word.word->sentence : QString();
    const bool kept = m_favorites.containsWord(word.text, sentence);
    services::StoreChange change;
    if (kept) {
        change = m_favorites.removeWord(word.text, sentence);
    } else {
        services::Favorite entry = word;
        entry.at = m_now ? m_now() : QDateTime::currentMSecsSinceEpoch();
        change = m_favorites.add(entry);
    }
    sayIfNotSaved(change);
    return change ? !kept : kept;
}

std::optional<std::pair<services::Favorite, qsizetype>>
FavoritesController::remove(const services::Favorite& entry) {
    const QList<services::Favorite>& before = m_favorites.list();
    const auto at = std::find_if(before.begin(), before.end(), [&](const services::Favorite& f) {
        return services::sameEntry(f, entry);
    });
    if (at == before.end())
        return std::nullopt;
    std::pair<services::Favorite, qsizetype> removed{*at, at - before.begin()};
    const services::StoreChange change =
        entry.word ? m_favorites.removeWord(entry.text, entry.word->sentence)
                   : m_favorites.remove(entry.text);
    sayIfNotSaved(change);
    if (!change)
        return std::nullopt;
    return removed;
}

void FavoritesController::restore(const services::Favorite& favorite, qsizetype index) {
    sayIfNotSaved(m_favorites.insert(favorite, index));
}

FavoritesView& FavoritesController::view(QStackedWidget& views, ViewReach reach) {
    if (m_view)
        return *m_view;
    m_viewReach = std::move(reach);
    m_view = new FavoritesView({m_viewReach.speak,
                                [this](const services::Favorite& entry) {
                                    if (const auto removed = remove(entry))
                                        m_view->offerUndo(removed->first, removed->second);
                                    showList();
                                    m_viewReach.changed();
                                },
                                [this](const services::Favorite& favorite, qsizetype index) {
                                    restore(favorite, index);
                                    showList();
                                    m_viewReach.changed();
                                },
                                m_viewReach.exportToAnki},
                               &views);
    views.addWidget(m_view);
    return *m_view;
}

void FavoritesController::showList() {
    if (m_view)
        m_view->render(list());
}

void FavoritesController::sayIfNotSaved(const services::StoreChange& change) {
    if (!change)
        m_message(favoritesNotSavedMessage(*change.failure));
}

} // namespace sivra::ui
