#pragma once

#include "sivra/services/favorites.h"
#include "sivra/ui/delete_guard.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace sivra::ui {

// The "favorites" view: a hint when the list is empty, else the count and
// one row per entry, newest first. A row shows two lines of its text (展开
// shows the rest), the translation, and the selected text for entries that
// were translated into English (a kept word: its reading, senses and
// sentence); a click on the text asks to speak it, 删除
// to delete it, and 撤销 puts a deleted entry back for a few seconds. Rows
// come a page at a time: a list of thousands opens at once.
class FavoritesView : public QWidget {
public:
    struct Handlers {
        std::function<void(const QString& text)> speak;
        std::function<void(const services::Favorite& entry)> remove;
        std::function<void(const services::Favorite& favorite, qsizetype index)> restore;
        std::function<void()> exportToAnki;
    };

    static constexpr int kPageRows = 200;
    static constexpr int kUndoMs = 6000;

    explicit FavoritesView(Handlers handlers, QWidget* parent = nullptr);

    void render(const QList<services::Favorite>& favorites);
    // Offers to put back `favorite`, deleted from `index`.
    void offerUndo(const services::Favorite& favorite, qsizetype index);
    bool undoOffered() const;

private:
    void showRows();
    QWidget* row(const services::Favorite& favorite);

    Handlers m_handlers;
    QStackedWidget* m_states = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_undoBar = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<services::Favorite> m_favorites;
    int m_shownRows = kPageRows;
    std::optional<std::pair<services::Favorite, qsizetype>> m_undo;
    QTimer m_undoTimer;
    DeleteGuard m_deleteGuard;
};

// The first two lines' worth of `text` at `width` pixels a line in `font`,
// with "…" when it is longer; the whole text when it fits.
QString twoLinesOf(const QString& text, const QFont& font, int width);

} // namespace sivra::ui
