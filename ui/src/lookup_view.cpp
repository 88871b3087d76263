#include "sivra/ui/lookup_view.h"

#include "sivra/services/stores.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/result_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

enum State { Busy, Empty, Result };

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
    m_resultView = new ResultView(m_states);
    m_states->insertWidget(Result, m_resultView);
    layout->addWidget(m_states, 1);
}

void LookupView::render(bool busy, const std::optional<engine::LookupResult>& result,
                        const QString& busyText) {
    m_busyText->setText(busyText.isEmpty() ? QStringLiteral("注音中…") : busyText);
    m_states->setCurrentIndex(busy ? Busy : result ? Result : Empty);
}

void LookupView::setResult(const engine::LookupResult& result, bool translationPending) {
    m_resultView->setResult(result, translationPending);
}

void LookupView::setSetUpLinkShown(bool shown) {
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
