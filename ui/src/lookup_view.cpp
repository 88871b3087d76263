#include "sivra/ui/lookup_view.h"

#include "sivra/services/user_settings.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/result_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

enum State { Busy, Empty, Result, Card };

QWidget* busyHint(QWidget* parent) {
    return viewHint(QStringLiteral("注音中…"), parent);
}

// The key cap names the hotkey in force (see LookupView::setHotkey).
QWidget* emptyHint(QWidget* parent, QLabel*& keyCap, QLabel*& setUpLink) {
    auto* empty = new QWidget(parent);
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(16, 56, 16, 16);
    auto* layout = new QHBoxLayout;
    column->addLayout(layout);
    setUpLink = styledLabel(QString(), "hint", empty);
    // Rich text is what lets an anchor in the label emit linkActivated.
    setUpLink->setTextFormat(Qt::RichText);
    setUpLink->setAlignment(Qt::AlignCenter);
    setUpLink->hide();
    column->addSpacing(16);
    column->addWidget(setUpLink);
    column->addStretch(1);
    layout->addStretch(1);
    layout->addWidget(styledLabel(QStringLiteral("选中任意文字，按 "), "hint", empty), 0,
                      Qt::AlignTop);
    keyCap = styledLabel(hotkeyText(services::kDefaultHotkey), "kbd", empty);
    layout->addWidget(keyCap, 0, Qt::AlignTop);
    layout->addWidget(styledLabel(QStringLiteral(" 划词注音"), "hint", empty), 0, Qt::AlignTop);
    layout->addStretch(1);
    return empty;
}

// A card scrolls on its own when the popup is short.
QScrollArea* cardScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("body"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

} // namespace

LookupView::LookupView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_states = new QStackedWidget(this);
    m_states->setObjectName(QStringLiteral("body"));
    QWidget* busy = busyHint(m_states);
    m_busyText = busy->findChild<QLabel*>();
    m_states->insertWidget(Busy, busy);
    m_states->insertWidget(Empty, emptyHint(m_states, m_keyCap, m_setUpLink));
    connect(m_setUpLink, &QLabel::linkActivated, this, [this] {
        if (m_setUp)
            m_setUp();
    });
    m_resultPage = new QWidget(m_states);
    auto* resultLayout = new QVBoxLayout(m_resultPage);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(0);
    m_resultView = new ResultView(m_resultPage);
    resultLayout->addWidget(m_resultView, 1);
    m_states->insertWidget(Result, m_resultPage);
    layout->addWidget(m_states, 1);
}

WordCardView* LookupView::makeCard(QWidget* parent) {
    return new WordCardView(m_cardHandlers.value_or(WordCardView::Handlers{}), parent);
}

void LookupView::setCardHandlers(WordCardView::Handlers handlers,
                                 std::function<void(const PickedWord&)> openWord) {
    m_cardHandlers = std::move(handlers);
    m_resultView->setOpenWordHandler(std::move(openWord));
}

void LookupView::openCard(const WordCardContent& content) {
    if (!m_card) {
        m_cardPage = cardScrollArea(m_states);
        m_card = makeCard(m_cardPage);
        m_cardPage->setWidget(m_card);
        m_states->insertWidget(Card, m_cardPage);
    }
    m_card->show(content, false);
    m_cardPage->verticalScrollBar()->setValue(0);
    m_cardOpen = true;
    m_states->setCurrentIndex(Card);
    m_card->setFocus();
}

void LookupView::closeCard() {
    if (!m_cardOpen)
        return;
    m_cardOpen = false;
    m_states->setCurrentIndex(m_resultShown ? Result : Empty);
    m_resultView->setFocus();
}

bool LookupView::cardOpen() const {
    return m_cardOpen;
}

void LookupView::setCardUnderResult(const std::optional<WordCardContent>& content) {
    if (!content) {
        if (m_cardUnderPage)
            m_cardUnderPage->hide();
        m_resultView->setFitsContent(false);
        return;
    }
    if (!m_cardUnder) {
        m_cardUnderPage = cardScrollArea(m_resultPage);
        m_cardUnder = makeCard(m_cardUnderPage);
        m_cardUnderPage->setWidget(m_cardUnder);
        static_cast<QVBoxLayout*>(m_resultPage->layout())->addWidget(m_cardUnderPage, 1);
    }
    m_cardUnder->show(*content, true);
    m_cardUnderPage->verticalScrollBar()->setValue(0);
    m_cardUnderPage->show();
    m_resultView->setFitsContent(true);
}

WordCardView* LookupView::shownCard() const {
    if (m_cardOpen)
        return m_card;
    return m_cardUnderPage && m_cardUnderPage->isVisibleTo(m_resultPage) ? m_cardUnder : nullptr;
}

void LookupView::render(bool busy, const std::optional<engine::LookupResult>& result,
                        const QString& busyText) {
    m_busyText->setText(busyText.isEmpty() ? QStringLiteral("注音中…") : busyText);
    m_resultShown = result.has_value();
    if (busy || !result)
        m_cardOpen = false;
    m_states->setCurrentIndex(busy ? Busy : !result ? Empty : m_cardOpen ? Card : Result);
}

void LookupView::setResult(const engine::LookupResult& result, bool translationPending) {
    // A new result is read from its start: an open card belonged to the last.
    closeCard();
    m_resultView->setResult(result, translationPending);
}

void LookupView::setSetUpLinkShown(bool shown) {
    // The text is set before the label is shown, as emptyHint leaves it blank.
    m_setUpLink->setText(QStringLiteral("未设置翻译服务 · ") + setUpServiceLink());
    m_setUpLink->setVisible(shown);
}

void LookupView::setSetUpHandler(std::function<void()> handler) {
    m_setUp = std::move(handler);
}

void LookupView::setHotkey(const QString& accelerator) {
    m_keyCap->setText(hotkeyText(accelerator));
}

void LookupView::setSpeakHandler(std::function<void(const QString&)> handler) {
    m_resultView->setSpeakHandler(std::move(handler));
}

} // namespace sivra::ui
