#include "sivra/ui/favorites_view.h"

#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

// What a row's text has beside it: the list's margins, the row's, the
// delete button and the scroll bar.
constexpr int kTextWidth = 440 - 2 * 16 - 2 * 4 - 8 - 56 - 8;

// The clickable text part of a row.
class FavoriteMain : public ClickableRowText {
public:
    FavoriteMain(const services::Favorite& favorite, std::function<void()> onClick, QWidget* parent)
        : ClickableRowText("favMain", QStringLiteral("点击朗读"), std::move(onClick), parent) {
        QVBoxLayout* layout = column();
        const QString shortText =
            twoLinesOf(shownText(favorite.text), Style::font(15, QFont::DemiBold), kTextWidth);
        QLabel* text = addLine(shortText, "favText");
        if (favorite.word && !favorite.word->ipa.isEmpty())
            addLine(favorite.word->ipa, "favIpa");
        QPushButton* more = nullptr;
        if (shortText != shownText(favorite.text)) {
            more = styledButton(QStringLiteral("展开"), "favMore", this);
            layout->addWidget(more, 0, Qt::AlignLeft);
        }
        if (!favorite.source.isEmpty())
            addLine(QStringLiteral("原文：") +
                        twoLinesOf(shownText(favorite.source), Style::font(13), kTextWidth / 2),
                    "favTr");
        QLabel* translation = nullptr;
        QString shortTranslation;
        if (!favorite.translation.isEmpty()) {
            shortTranslation =
                twoLinesOf(shownText(favorite.translation), Style::font(13), kTextWidth);
            translation = addLine(shortTranslation, "favTr");
        }
        // A kept word's sentence, where it was met.
        if (favorite.word && !favorite.word->sentence.isEmpty())
            addLine(QStringLiteral("例句：") +
                        twoLinesOf(shownText(favorite.word->sentence), Style::font(13), kTextWidth),
                    "favTr");
        if (shortTranslation != shownText(favorite.translation) && !more) {
            more = styledButton(QStringLiteral("展开"), "favMore", this);
            layout->addWidget(more, 0, Qt::AlignLeft);
        }
        if (more) {
            more->setCursor(Qt::PointingHandCursor);
            // 展开 opens the whole entry: its text and its translation.
            connect(more, &QPushButton::clicked, this,
                    [text, translation, more, shortText, shortTranslation, whole = favorite] {
                        const bool open = more->text() == QStringLiteral("展开");
                        text->setText(open ? shownText(whole.text) : shortText);
                        if (translation)
                            translation->setText(open ? shownText(whole.translation)
                                                      : shortTranslation);
                        more->setText(open ? QStringLiteral("收起") : QStringLiteral("展开"));
                    });
        }
    }
};

} // namespace

QString twoLinesOf(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype secondStart = 0;
    qsizetype end = text.size();
    for (int line = 0;; ++line) {
        QTextLine next = layout.createLine();
        if (!next.isValid())
            break;
        next.setLineWidth(width);
        if (line == 1)
            secondStart = next.textStart();
        if (line == 2) {
            end = next.textStart();
            break;
        }
    }
    layout.endLayout();
    if (end >= text.size())
        return text;
    // The second line ends in "…", cut further when that would not fit.
    const QString second = text.mid(secondStart, end - secondStart).trimmed();
    return text.left(secondStart) +
           QFontMetrics(font).elidedText(second + QStringLiteral("…"), Qt::ElideRight, width);
}

FavoritesView::FavoritesView(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_undoBar = new QWidget(this);
    m_undoBar->setObjectName(QStringLiteral("favUndo"));
    auto* undoLayout = new QHBoxLayout(m_undoBar);
    undoLayout->setContentsMargins(20, 6, 20, 6);
    undoLayout->addWidget(styledLabel(QStringLiteral("已删除一条收藏"), "favTr", m_undoBar), 1);
    auto* undo = styledButton(QStringLiteral("撤销"), "favUndoBtn", m_undoBar);
    connect(undo, &QPushButton::clicked, this, [this] {
        m_undoTimer.stop();
        m_undoBar->hide();
        if (auto undone = std::exchange(m_undo, std::nullopt))
            m_handlers.restore(undone->first, undone->second);
    });
    undoLayout->addWidget(undo);
    m_undoBar->hide();
    m_undoTimer.setSingleShot(true);
    connect(&m_undoTimer, &QTimer::timeout, this, [this] {
        m_undo.reset();
        m_undoBar->hide();
    });

    m_states = new QStackedWidget(this);
    layout->addWidget(m_states, 1);
    m_states->addWidget(
        viewHint(QStringLiteral("还没有收藏。划词后点「☆ 收藏」保存生词。"), m_states));

    auto* scroll = new QScrollArea(m_states);
    scroll->setObjectName(QStringLiteral("body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(16, 8, 16, 16);
    listLayout->setSpacing(0);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    m_count = styledLabel(QString(), "favTr", list);
    tools->addWidget(m_count, 1);
    auto* exportButton = styledButton(QStringLiteral("导出到 Anki…"), "histTool", list);
    exportButton->setAccessibleName(QStringLiteral("导出到 Anki"));
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (m_handlers.exportToAnki)
            m_handlers.exportToAnki();
    });
    tools->addWidget(exportButton);
    listLayout->addLayout(tools);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    listLayout->addLayout(m_rows);
    listLayout->addStretch(1);
    scroll->setWidget(list);
    m_states->addWidget(scroll);
    // Under the list: a banner above it would push the rows down under the
    // pointer, and a second click would delete the next entry. Inset and
    // rounded, it leaves the card's rounded corners alone.
    auto* undoRow = new QHBoxLayout;
    undoRow->setContentsMargins(10, 4, 10, 10);
    undoRow->addWidget(m_undoBar);
    layout->addLayout(undoRow);
}

void FavoritesView::render(const QList<services::Favorite>& favorites) {
    m_favorites = favorites;
    m_shownRows = kPageRows;
    showRows();
}

void FavoritesView::showRows() {
    dropRows(m_rows);
    m_states->setCurrentIndex(m_favorites.isEmpty() ? 0 : 1);
    m_count->setText(QStringLiteral("共 %1 条").arg(m_favorites.size()));
    const qsizetype shown = std::min<qsizetype>(m_shownRows, m_favorites.size());
    for (qsizetype i = 0; i < shown; ++i)
        m_rows->addWidget(row(m_favorites[i]));
    if (shown < m_favorites.size()) {
        auto* more =
            styledButton(QStringLiteral("再显示 %1 条")
                             .arg(std::min<qsizetype>(kPageRows, m_favorites.size() - shown)),
                         "favMore", nullptr);
        connect(more, &QPushButton::clicked, this, [this] {
            m_shownRows += kPageRows;
            showRows();
        });
        m_rows->addWidget(more, 0, Qt::AlignHCenter);
    }
}

void FavoritesView::offerUndo(const services::Favorite& favorite, qsizetype index) {
    m_undo.emplace(favorite, index);
    m_undoBar->show();
    m_undoTimer.start(kUndoMs);
}

bool FavoritesView::undoOffered() const {
    return m_undo.has_value();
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
    connect(remove, &QPushButton::clicked, this, [this, favorite] {
        if (m_deleteGuard.takesClick())
            m_handlers.remove(favorite);
    });
    layout->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

} // namespace sivra::ui
