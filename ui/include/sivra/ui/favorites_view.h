#pragma once

#include "sivra/services/stores.h"

#include <QWidget>

#include <functional>

class QStackedWidget;
class QVBoxLayout;

namespace sivra::ui {

// The "favorites" view: a hint when the list is empty, else one row per
// entry; a click on an entry's text asks to speak it, its button to delete it.
class FavoritesView : public QWidget {
public:
    struct Handlers {
        std::function<void(const QString& text)> speak;
        std::function<void(const QString& text)> remove;
    };

    explicit FavoritesView(Handlers handlers, QWidget* parent = nullptr);

    void render(const QList<services::Favorite>& favorites);

private:
    QWidget* row(const services::Favorite& favorite);

    Handlers m_handlers;
    QStackedWidget* m_states = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace sivra::ui
