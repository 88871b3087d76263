#include "sivra/ui/favorites_view.h"

#include "sivra/ui/popup_widgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

// The clickable text part of a row.
class FavoriteMain : public QWidget {
public:
    FavoriteMain(const services::Favorite& favorite, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_onClick(std::move(onClick)) {
        setObjectName(QStringLiteral("favMain"));
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* text = styledLabel(favorite.text, "favText", this);
        text->setWordWrap(true);
        layout->addWidget(text);
        if (!favorite.translation.isEmpty()) {
            auto* translation = styledLabel(favorite.translation, "favTr", this);
            translation->setWordWrap(true);
            layout->addWidget(translation);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

FavoritesView::FavoritesView(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    layout->addWidget(m_states);

    m_states->addWidget(
        viewHint(QStringLiteral("还没有收藏。划词后点「☆ 收藏」保存生词。"), m_states));

    auto* scroll = new QScrollArea(m_states);
    scroll->setObjectName(QStringLiteral("body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(16, 8, 16, 16);
    m_rows->setSpacing(0);
    scroll->setWidget(list);
    m_states->addWidget(scroll);
}

void FavoritesView::render(const QList<services::Favorite>& favorites) {
    // Rows leave the tree at once but are deleted later: the click that
    // asked for this may come from a button inside one of them.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    m_states->setCurrentIndex(favorites.isEmpty() ? 0 : 1);
    for (const services::Favorite& favorite : favorites)
        m_rows->addWidget(row(favorite));
    m_rows->addStretch(1);
}

QWidget* FavoritesView::row(const services::Favorite& favorite) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("favRow"));
    // A row reacts to the pointer: the style sheet paints its hover state.
    row->setAttribute(Qt::WA_Hover);
    row->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 10, 4, 10);
    layout->setSpacing(8);
    const QString text = favorite.text;
    layout->addWidget(new FavoriteMain(
                          favorite, [this, text] { m_handlers.speak(text); }, row),
                      1);
    auto* remove = styledButton(QStringLiteral("删除"), "favDel", row);
    connect(remove, &QPushButton::clicked, this, [this, text] { m_handlers.remove(text); });
    layout->addWidget(remove);
    return row;
}

} // namespace sivra::ui
