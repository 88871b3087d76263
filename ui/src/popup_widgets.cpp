#include "sivra/ui/popup_widgets.h"

#include "sivra/platform/hotkey.h"
#include "sivra/ui/style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace sivra::ui {

ClickableRowText::ClickableRowText(const char* name, const QString& toolTip,
                                   std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_onClick(std::move(onClick)) {
    setObjectName(QLatin1String(name));
    setCursor(Qt::PointingHandCursor);
    setToolTip(toolTip);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
}

QLabel* ClickableRowText::addLine(const QString& text, const char* name) {
    QLabel* line = styledLabel(text, name, this);
    line->setWordWrap(true);
    m_column->addWidget(line);
    return line;
}

void ClickableRowText::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onClick();
}

// Plain text unless the caller asks for rich text (a link it wrote itself):
// QLabel would otherwise take any text that looks like HTML for HTML, and a
// selection such as <img src="/dev/zero"> would be loaded, not shown.
QLabel* styledLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

QString plainToolTip(const QString& text) {
    if (text.isEmpty())
        return text;
    // A tooltip, too, is read as HTML when it looks like HTML: this one is
    // HTML, and the text inside it is escaped.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

// Buttons never take focus: keys belong to the popup (Escape, the recorder).
QPushButton* styledButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void dropRows(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
}

QString accentLink(const QString& href, const QString& text) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
        .arg(href.toHtmlEscaped(), Style::current().accentText.name(), text.toHtmlEscaped());
}

QString setUpServiceLink() {
    return accentLink(QStringLiteral("services"), QStringLiteral("设置翻译服务 ›"));
}

QString shownText(const QString& text) {
    // Every such character is in the Basic Multilingual Plane: UTF-16 units
    // are enough to find them.
    const auto hidden = [](QChar ch) {
        const char16_t c = ch.unicode();
        return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F ||
               (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
               (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
    };
    // Most texts hold none: they are returned as they are, without a copy.
    if (std::none_of(text.begin(), text.end(), hidden))
        return text;
    QString shown = text;
    shown.removeIf(hidden);
    return shown;
}

void styleOpenList(QComboBox* box) {
    // The system's menu-like delegate ignores the item rules below (a hover
    // is a thin frame) and an item's own font and colour (a heading looks
    // like an entry): the styled delegate honours both.
    if (!qobject_cast<QStyledItemDelegate*>(box->itemDelegate()))
        box->setItemDelegate(new QStyledItemDelegate(box));
    const Style& style = Style::current();
    box->view()->window()->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; color: %2; border: 1px solid %3; }"
                       "QAbstractItemView { border: none; outline: 0;"
                       " selection-background-color: %4; selection-color: %2; }"
                       "QAbstractItemView::item { border: none; padding: 3px 6px; }"
                       "QAbstractItemView::item:hover, QAbstractItemView::item:selected"
                       " { background-color: %4; color: %2; }"
                       // A heading is an item nobody can choose: quiet, never lit.
                       "QAbstractItemView::item:disabled { color: %5; background: transparent; }")
            .arg(style.bg.name(), style.ink.name(), style.border.name(), style.accentSoft.name(),
                 style.muted.name()));
}

// The space above the hint belongs to a container: the style sheet owns a
// label's own margins.
QWidget* viewHint(const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 56, 16, 16);
    QLabel* hint = styledLabel(text, "hint", box);
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch(1);
    return box;
}

QString hotkeyText(const QString& accelerator) {
    return QString::fromStdString(platform::hotkeyDisplay(accelerator.toStdString()));
}

} // namespace sivra::ui
