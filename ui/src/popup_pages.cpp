#include "sivra/ui/popup_pages.h"

#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sivra::ui {

PopupPages::PopupPages(QWidget& popup, QVBoxLayout& layout, Reach reach)
    : m_reach(std::move(reach)) {
    layout.addWidget(buildTitleBar(popup));
    m_stack = new QStackedWidget(&popup);
    layout.addWidget(m_stack, 1);
}

QWidget* PopupPages::buildTitleBar(QWidget& popup) {
    auto* bar = new TitleBar(&popup);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->addWidget(styledLabel(QStringLiteral("SIVRA"), "brand", bar));
    // Each page but the result says which it is, beside the name.
    m_title = styledLabel(QString(), "pageTitle", bar);
    layout->addWidget(m_title);
    layout->addStretch(1);
    m_close = styledButton(QStringLiteral("✕"), "close", bar);
    m_close->setToolTip(QStringLiteral("隐藏"));
    QObject::connect(m_close, &QPushButton::clicked, bar, [this] { m_reach.hide(); });
    m_back = styledButton(QStringLiteral("← 返回"), "navBtn", bar);
    QObject::connect(m_back, &QPushButton::clicked, bar, [this] {
        m_reach.goBack(m_view == PopupView::TranslationServices ? m_servicesFrom
                                                                : PopupView::Lookup);
    });
    layout->addWidget(m_close);
    layout->addWidget(m_back);
    return bar;
}

void PopupPages::setLookupPage(QWidget* page) {
    m_lookupPage = page;
    m_stack->addWidget(page);
}

void PopupPages::setView(PopupView view) {
    if (view == PopupView::TranslationServices && m_view != view)
        m_servicesFrom = m_view == PopupView::Settings ? PopupView::Settings : PopupView::Lookup;
    m_view = view;
}

void PopupPages::render() {
    const bool onResult = m_view == PopupView::Lookup;
    m_close->setVisible(onResult);
    m_back->setVisible(!onResult);
    m_title->setText(title(m_view));
    m_title->setVisible(!onResult);
    QWidget* shown = onResult ? nullptr : page(m_view);
    m_stack->setCurrentWidget(shown ? shown : m_lookupPage);
}

QWidget* PopupPages::page(PopupView view) {
    QWidget*& made = m_made[static_cast<int>(view)];
    if (!made)
        made = m_reach.page(view, *m_stack);
    return made;
}

QString PopupPages::title(PopupView view) {
    switch (view) {
    case PopupView::Favorites:
        return QStringLiteral("我的收藏");
    case PopupView::Settings:
        return QStringLiteral("设置");
    case PopupView::TranslationServices:
        return QStringLiteral("翻译服务");
    case PopupView::History:
        return QStringLiteral("历史记录");
    case PopupView::Lookup:
        break;
    }
    return {};
}

} // namespace sivra::ui
