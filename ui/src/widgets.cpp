#include "sivra/ui/widgets.h"

#include "sivra/ui/style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace sivra::ui {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("toggle"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const Style& style = Style::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? style.accent : style.border);
    painter.drawRoundedRect(rect(), 14, 14);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(isChecked() ? 21 : 3, 3, 22, 22));
}

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titlebar"));
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()))
        return;
    // The window manager moves the window where it can; elsewhere (no window
    // manager at all, say) the bar moves it by hand.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_grab);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    if (!m_doublePress.isNull() && event->button() == Qt::LeftButton) {
        // Only a double click whose second press and release coincide
        // toggles, so a drag that starts with a double click does not.
        if (event->globalPosition() == m_doublePress)
            window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
        m_doublePress = {};
    }
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        m_doublePress = event->globalPosition();
}

void paintCard(QWidget& widget, qreal radius) {
    const Style& colours = Style::current();
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, colours.bg);
    painter.setPen(QPen(colours.border, 1));
    painter.drawPath(card);
}

} // namespace sivra::ui
