#include "sivra/ui/action_bar.h"

#include "sivra/ui/failure_text.h"

#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/style.h"
#include "sivra/ui/widgets.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace sivra::ui {
namespace {

constexpr int kMenuGap = 6;
constexpr int kMenuMinWidth = 150;

// Style sheet rules that select on a property are matched when a widget is polished, so setting
// the property alone would leave the old look on screen.
void setClass(QWidget* widget, const char* name, bool on) {
    widget->setProperty(name, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The one fading of a disabled button, emoji included: its colours stay the
// enabled ones (fading them as well left the text at a fifth of its
// contrast, unreadable on the light card).
QGraphicsOpacityEffect* fadedEffect(QWidget* owner) {
    auto* effect = new QGraphicsOpacityEffect(owner);
    effect->setOpacity(kDisabledOpacity);
    return effect;
}

} // namespace

ActionBar::ActionBar(Handlers handlers, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("actions"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);
    auto add = [&](const QString& label, const std::function<void()>& click) {
        QPushButton* button = styledButton(label, "act", this);
        button->setFlat(false);
        // The connection keeps its own copy of the callback, so `handlers` need not outlive the
        // constructor.
        connect(button, &QPushButton::clicked, this, click);
        layout->addWidget(button, 1);
        return button;
    };
    m_speak = add(QStringLiteral("🔊 发音"), handlers.speak);
    m_speak->setToolTip(QStringLiteral("朗读整句"));
    m_copy = add(QStringLiteral("📋 复制"), handlers.copy);
    m_favorite = add(QStringLiteral("☆ 收藏"), handlers.favorite);

    // The wrapper has no margins and the same stretch of 1 as the buttons before it, so all four
    // share the width alike.
    m_moreWrap = new QWidget(this);
    m_moreWrap->setObjectName(QStringLiteral("moreWrap"));
    auto* wrap = new QHBoxLayout(m_moreWrap);
    wrap->setContentsMargins(0, 0, 0, 0);
    QPushButton* more = styledButton(QStringLiteral("⋯ 更多"), "act", m_moreWrap);
    more->setFlat(false);
    connect(more, &QPushButton::clicked, this, handlers.more);
    wrap->addWidget(more);
    layout->addWidget(m_moreWrap, 1);
}

void ActionBar::setMenu(ActionMenu::Handlers handlers, QWidget* over) {
    m_menuHandlers = std::move(handlers);
    m_menuOver = over;
}

void ActionBar::renderMenu(bool open, std::optional<bool> ankiReachable) {
    if (open && !m_menu && m_menuOver)
        m_menu = new ActionMenu(m_menuHandlers, m_menuOver);
    if (!m_menu)
        return;
    m_menu->setAnkiReachable(ankiReachable);
    m_menu->render(open && isVisible(), m_moreWrap);
}

void ActionBar::setSpeechTrouble(const QString& trouble) {
    m_speak->setToolTip(trouble.isEmpty() ? QStringLiteral("朗读整句") : trouble);
}

void ActionBar::render(bool hasResult, bool isFavorite, bool justCopied, bool translationPending) {
    for (QPushButton* button : {m_speak, m_copy})
        button->setEnabled(hasResult);
    // While a translation is pending, a result can already be spoken and copied but not yet made a
    // favourite.
    m_favorite->setEnabled(hasResult && !translationPending);
    // Colour emoji ignore the text colour: a disabled button fades whole.
    for (QPushButton* button : {m_speak, m_copy, m_favorite}) {
        // Setting a null effect deletes the installed one. A button that is already faded keeps
        // its effect, so repeated renders create nothing new.
        if (button->isEnabled())
            button->setGraphicsEffect(nullptr);
        else if (!button->graphicsEffect())
            button->setGraphicsEffect(fadedEffect(button));
    }
    m_copy->setText(justCopied ? QStringLiteral("已复制") : QStringLiteral("📋 复制"));
    m_favorite->setText(isFavorite ? QStringLiteral("★ 已收藏") : QStringLiteral("☆ 收藏"));
    m_favorite->setToolTip(isFavorite ? QStringLiteral("点击取消收藏")
                                      : QStringLiteral("收藏生词"));
    // An unset property reads as false, so the first render of a non-favourite skips the costly
    // repolish, as does every render without a change.
    if (m_favorite->property("done").toBool() != isFavorite)
        setClass(m_favorite, "done", isFavorite);
}

ActionMenu::ActionMenu(Handlers handlers, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("menu"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(kMenuMinWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    auto item = [&](const QString& label, const std::function<void()>& click) {
        QPushButton* button = styledButton(label, "menuItem", this);
        connect(button, &QPushButton::clicked, this, click);
        layout->addWidget(button);
        return button;
    };
    auto separator = [&] {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("menuSep"));
        line->setFrameShape(QFrame::NoFrame);
        line->setFixedHeight(1);
        layout->addSpacing(4);
        layout->addWidget(line);
        layout->addSpacing(4);
    };
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(Style::current().menuShadow);
    setGraphicsEffect(shadow);
    // The newer items go on top: the menu grows upwards from the More
    // button, so the older ones stay where hands know them.
    if (handlers.captureRegion)
        item(QStringLiteral("🔍 截图识字"), handlers.captureRegion);
    if (handlers.history)
        item(QStringLiteral("🕘 历史记录"), handlers.history);
    if (handlers.addToAnki)
        m_anki = item(QStringLiteral("📇 加入 Anki"), handlers.addToAnki);
    item(QStringLiteral("🎨 生成海报"), handlers.poster);
    item(QStringLiteral("⭐ 我的收藏"), handlers.favorites);
    separator();
    item(QStringLiteral("📷 导入图片（OCR）"), handlers.importImage);
    item(QStringLiteral("📄 导入文件"), handlers.importFile);
    separator();
    item(QStringLiteral("🔧 设置"), handlers.settings);
    hide();
}

void ActionMenu::setAnkiReachable(std::optional<bool> reachable) {
    if (!m_anki)
        return;
    const bool down = reachable == false;
    m_anki->setText(down ? QStringLiteral("📇 加入 Anki（未连接）") : QStringLiteral("📇 加入 Anki"));
    m_anki->setToolTip(down ? ankiNotAnsweringHint()
                            : QStringLiteral("把这张卡片加入 Anki 的 SIVRA 牌组"));
}

void ActionMenu::paintEvent(QPaintEvent*) {
    paintCard(*this, 10);
}

void ActionMenu::render(bool open, const QWidget* anchor) {
    if (!open || !anchor || !anchor->isVisible()) {
        hide();
        return;
    }
    // The size must be settled before the move, which uses it; the Anki label's length varies.
    adjustSize();
    // mapTo() needs the menu's parent to be an ancestor of the anchor.
    const QPoint anchorTopRight = anchor->mapTo(parentWidget(), anchor->rect().topRight());
    // rect().right() is the last pixel inside, hence the + 1. With the anchor's corner at (379,
    // 500) and a menu of 150 × 200, it lands at (230, 294): its right edge is 379 too, and 6
    // pixels stay free below it.
    move(anchorTopRight.x() - width() + 1, anchorTopRight.y() - kMenuGap - height());
    show();
    raise();
}

} // namespace sivra::ui
