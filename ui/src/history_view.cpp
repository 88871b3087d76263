#include "sivra/ui/history_view.h"

#include "sivra/ui/event_log.h"
#include "sivra/ui/failure_text.h"
#include "sivra/ui/favorites_view.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

// What a row's text has beside it: the list's margins, the row's, the ☆
// and delete buttons and the scroll bar.
constexpr int kTextWidth = 440 - 2 * 12 - 2 * 4 - 8 - 28 - 8 - 52 - 8;
// The next page is asked for this close to the end of what is shown.
constexpr int kFetchMarginPx = 240;

// The clickable text part of a row: it opens the entry.
class EntryMain : public ClickableRowText {
public:
    EntryMain(const services::HistoryEntry& entry, qint64 now, std::function<void()> onClick,
              QWidget* parent)
        : ClickableRowText("histMain", QStringLiteral("点击查看"), std::move(onClick), parent) {
        // Two lines a row, so a screen holds several: the English, then
        // quietly the Chinese, the text as selected and when. An entry with
        // no English is a text that could not be put into English: shown as
        // selected, opened by looking it up again. The whole is the tooltip.
        const bool hasEnglish = !entry.englishText.isEmpty();
        const QString english = entry.translated() && hasEnglish ? entry.englishText : entry.text;
        QStringList second;
        if (!hasEnglish)
            second << QStringLiteral("没能译成英文，点击再查一次");
        else if (!entry.translation.isEmpty())
            second << shownText(entry.translation);
        if (hasEnglish && entry.translated())
            second << QStringLiteral("原文：") + shownText(entry.text);
        QString meta = historyTime(entry.lastAt, now);
        if (entry.count > 1)
            meta += QStringLiteral(" · 查过 %1 次").arg(entry.count);
        second << meta;
        const QString secondLine = second.join(QStringLiteral(" · "));
        addLine(oneLineOf(shownText(english), Style::font(15, QFont::DemiBold)), "favText");
        addLine(oneLineOf(secondLine, Style::font(12)), "histMeta");
        setToolTip(plainToolTip(shownText(english) + QLatin1Char('\n') + secondLine));
    }

private:
    static QString oneLineOf(QString text, const QFont& font) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return QFontMetrics(font).elidedText(text, Qt::ElideRight, kTextWidth);
    }
};

void setKept(QPushButton* star, bool kept) {
    star->setText(kept ? QStringLiteral("★") : QStringLiteral("☆"));
    star->setToolTip(kept ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    star->setProperty("kept", kept);
    star->style()->unpolish(star);
    star->style()->polish(star);
}

} // namespace

QString historyTime(qint64 at, qint64 now) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(at);
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
    const QString clock = when.toString(QStringLiteral("HH:mm"));
    if (when.date() == today)
        return QStringLiteral("今天 ") + clock;
    if (when.date() == today.addDays(-1))
        return QStringLiteral("昨天 ") + clock;
    if (when.date().year() == today.year())
        return QStringLiteral("%1月%2日 ").arg(when.date().month()).arg(when.date().day()) + clock;
    return QStringLiteral("%1年%2月%3日")
        .arg(when.date().year())
        .arg(when.date().month())
        .arg(when.date().day());
}

HistoryView::HistoryView(services::History& history, Handlers handlers, QWidget* parent)
    : QWidget(parent), m_history(history), m_handlers(std::move(handlers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 0);
    layout->setSpacing(6);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("historySearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索原文或译文"));
    m_search->setClearButtonEnabled(true);
    tools->addWidget(m_search, 1);
    auto* exportButton = styledButton(QStringLiteral("导出到 Anki…"), "histTool", this);
    exportButton->setObjectName(QStringLiteral("histTool"));
    exportButton->setAccessibleName(QStringLiteral("导出到 Anki"));
    connect(exportButton, &QPushButton::clicked, this, [this] { m_handlers.exportToAnki(); });
    tools->addWidget(exportButton);
    auto* clear = styledButton(QStringLiteral("清空"), "histTool", this);
    connect(clear, &QPushButton::clicked, this, [this] { askToClear(); });
    tools->addWidget(clear);
    layout->addLayout(tools);

    m_paused = styledLabel(QStringLiteral("已暂停记录历史 · ") +
                               accentLink(QStringLiteral("resume"), QStringLiteral("继续记录 ›")),
                           "histPaused", this);
    m_paused->setTextFormat(Qt::RichText);
    connect(m_paused, &QLabel::linkActivated, this, [this] { m_handlers.resume(); });
    m_paused->hide();
    layout->addWidget(m_paused);

    m_problem = styledLabel(QString(), "histPaused", this);
    m_problem->setObjectName(QStringLiteral("histProblem"));
    m_problem->setTextFormat(Qt::RichText);
    m_problem->setWordWrap(true);
    connect(m_problem, &QLabel::linkActivated, this, [this] { moveAside(); });
    m_problem->hide();
    layout->addWidget(m_problem);

    m_confirm = new QWidget(this);
    m_confirm->setObjectName(QStringLiteral("histConfirm"));
    m_confirm->setAttribute(Qt::WA_StyledBackground);
    auto* confirmLayout = new QHBoxLayout(m_confirm);
    confirmLayout->setContentsMargins(10, 6, 10, 6);
    m_confirmText = styledLabel(QString(), "favTr", m_confirm);
    confirmLayout->addWidget(m_confirmText, 1);
    auto* yes = styledButton(QStringLiteral("清空"), "favUndoBtn", m_confirm);
    yes->setObjectName(QStringLiteral("histClearYes"));
    auto* no = styledButton(QStringLiteral("取消"), "favDel", m_confirm);
    confirmLayout->addWidget(yes);
    confirmLayout->addWidget(no);
    connect(no, &QPushButton::clicked, m_confirm, &QWidget::hide);
    connect(yes, &QPushButton::clicked, this, [this] {
        m_confirm->hide();
        m_history.clear([this](std::optional<services::HistoryFailure> failure) {
            if (failure)
                m_handlers.message(historyEditFailedMessage(HistoryEdit::Clear));
            else
                m_handlers.message(QStringLiteral("历史记录已清空"));
            reload();
        });
    });
    m_confirm->hide();
    layout->addWidget(m_confirm);

    m_count = styledLabel(QString(), "favTr", this);
    layout->addWidget(m_count);

    m_states = new QStackedWidget(this);
    m_hint = styledLabel(QString(), "favTr", m_states);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_states->addWidget(m_hint);
    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("body"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(m_scroll);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 8);
    listLayout->setSpacing(0);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    listLayout->addLayout(m_rows);
    listLayout->addStretch(1);
    m_scroll->setWidget(list);
    m_states->addWidget(m_scroll);
    layout->addWidget(m_states, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_scroll->verticalScrollBar()->maximum() - kFetchMarginPx)
            fetchMore();
    });

    m_undoBar = new QWidget(this);
    m_undoBar->setObjectName(QStringLiteral("favUndo"));
    m_undoBar->setAttribute(Qt::WA_StyledBackground);
    auto* undoLayout = new QHBoxLayout(m_undoBar);
    undoLayout->setContentsMargins(20, 6, 20, 6);
    undoLayout->addWidget(styledLabel(QStringLiteral("已删除一条历史记录"), "favTr", m_undoBar), 1);
    auto* undo = styledButton(QStringLiteral("撤销"), "favUndoBtn", m_undoBar);
    connect(undo, &QPushButton::clicked, this, [this] {
        m_undoTimer.stop();
        m_undoBar->hide();
        if (auto undone = std::exchange(m_undo, std::nullopt))
            m_history.restore(*undone, [this](std::optional<services::HistoryFailure> failure) {
                if (failure)
                    m_handlers.message(historyEditFailedMessage(HistoryEdit::Restore));
                reload();
            });
    });
    undoLayout->addWidget(undo);
    m_undoBar->hide();
    // Under the list, as the favorites have it: the rows do not move under
    // the pointer.
    auto* undoRow = new QHBoxLayout;
    undoRow->setContentsMargins(0, 4, 0, 10);
    undoRow->addWidget(m_undoBar);
    layout->addLayout(undoRow);
    m_undoTimer.setSingleShot(true);
    connect(&m_undoTimer, &QTimer::timeout, this, [this] {
        m_undo.reset();
        m_undoBar->hide();
    });

    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &HistoryView::reload);
    connect(m_search, &QLineEdit::textChanged, this,
            [this] { m_searchTimer.start(kSearchDelayMs); });
}

void HistoryView::search(const QString& text) {
    m_search->setText(text);
    m_searchTimer.stop();
    reload();
}

void HistoryView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_confirm->hide();
}

void HistoryView::setPaused(bool paused) {
    m_paused->setVisible(paused);
}

void HistoryView::reload() {
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_history.page(m_search->text().trimmed(), 0, kPageRows,
                   [this, generation](const services::HistoryPage& page) {
                       if (generation == m_generation)
                           showPage(page, true);
                   });
}

void HistoryView::fetchMore() {
    if (m_loading || m_entries.size() >= m_total)
        return;
    const quint64 generation = m_generation;
    const qsizetype offset = m_entries.size();
    m_loading = true;
    // A page that no longer continues the list (it was started over in the
    // meantime) is dropped, so no entry is shown twice.
    m_history.page(m_search->text().trimmed(), offset, kPageRows,
                   [this, generation, offset](const services::HistoryPage& page) {
                       if (generation == m_generation && offset == m_entries.size())
                           showPage(page, false);
                   });
}

void HistoryView::showPage(const services::HistoryPage& page, bool fromTop) {
    if (fromTop) {
        // Still loading while the old list goes: the jump to the top must
        // not ask for the old list's next page.
        dropRows(m_rows);
        m_entries.clear();
        m_total = 0;
        m_scroll->verticalScrollBar()->setValue(0);
    }
    m_loading = false;
    showProblem(page);
    if (page.failure && page.entries.isEmpty()) {
        m_total = m_entries.size();
        m_hint->setText(historyFailureText(*page.failure));
        m_states->setCurrentIndex(m_entries.isEmpty() ? 0 : 1);
        showCount();
        return;
    }
    m_total = page.total;
    for (const services::HistoryEntry& entry : page.entries) {
        m_entries.append(entry);
        m_rows->addWidget(row(entry));
    }
    const QString search = m_search->text().trimmed();
    m_hint->setText(search.isEmpty()
                        ? QStringLiteral("还没有历史记录。划词查询过的文字会出现在这里。")
                        : QStringLiteral("没有找到“%1”").arg(shownText(search)));
    m_states->setCurrentIndex(m_entries.isEmpty() ? 0 : 1);
    showCount();
    if (eventLogEnabled())
        logEvent("history",
                 QStringLiteral("%1 rows, %2").arg(m_rows->count()).arg(m_count->text()));
}

// A history that cannot be written or read whole says why above the list,
// for as long as it lasts, with the way out where there is one.
void HistoryView::showProblem(const services::HistoryPage& page) {
    using services::HistoryFailure;
    QString text;
    if (page.failure == HistoryFailure::Damaged)
        text = historyFailureText(HistoryFailure::Damaged) +
               QStringLiteral("：能读出的记录照常显示 · ") +
               accentLink(QStringLiteral("moveAside"), QStringLiteral("移到一旁并新建 ›"));
    else if (page.failure)
        text = historyFailureText(*page.failure).toHtmlEscaped();
    else if (page.readOnly)
        text = historyFailureText(HistoryFailure::ReadOnly).toHtmlEscaped();
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void HistoryView::moveAside() {
    m_history.moveAside([this](const services::MovedAside& moved) {
        if (moved.keptAs.isEmpty())
            m_handlers.message(historyNotMovedAsideMessage(
                moved.failure.value_or(services::HistoryFailure::Failed)));
        else
            m_handlers.message(QStringLiteral("损坏的文件已移到 %1，新的历史记录救回了 %2 条")
                                   .arg(moved.keptAs)
                                   .arg(moved.salvaged));
        reload();
    });
}

void HistoryView::showCount() {
    const bool searching = !m_search->text().trimmed().isEmpty();
    m_count->setText(searching ? QStringLiteral("找到 %1 条").arg(m_total)
                               : QStringLiteral("共 %1 条").arg(m_total));
}

void HistoryView::remove(const services::HistoryEntry& entry) {
    if (!m_deleteGuard.takesClick())
        return;
    m_history.remove(entry.text, [this](std::optional<services::HistoryEntry> removed,
                                        std::optional<services::HistoryFailure> failure) {
        if (failure) {
            m_handlers.message(historyEditFailedMessage(HistoryEdit::Delete));
            return;
        }
        if (removed) {
            m_undo = std::move(removed);
            m_undoBar->show();
            m_undoTimer.start(kUndoMs);
        }
        reload();
    });
}

void HistoryView::askToClear() {
    m_confirmText->setText(QStringLiteral("清空全部 %1 条历史记录？清空后无法恢复").arg(m_total));
    m_confirm->show();
}

QWidget* HistoryView::row(const services::HistoryEntry& entry) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("favRow"));
    row->setAttribute(Qt::WA_Hover);
    row->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(8);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    layout->addWidget(new EntryMain(
                          entry, now, [this, entry] { m_handlers.open(entry); }, row),
                      1);
    auto* star = styledButton(QString(), "histStar", row);
    setKept(star, m_handlers.isFavorite(entry));
    connect(star, &QPushButton::clicked, this,
            [this, star, entry] { setKept(star, m_handlers.toggleFavorite(entry)); });
    layout->addWidget(star, 0, Qt::AlignTop);
    auto* remove = styledButton(QStringLiteral("删除"), "favDel", row);
    connect(remove, &QPushButton::clicked, this, [this, entry] { this->remove(entry); });
    layout->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

} // namespace sivra::ui
