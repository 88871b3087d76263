/*
 * Custom-painted widgets that read their colours from the current style at each paint. The
 * switch's look hangs on one number, m_position, from 0 (off) to 1 (on): a toggle starts an
 * animation, the animation writes the number, and painting reads it. The title bar offers a left
 * press to the window manager first and otherwise keeps drag state from press to release; a double
 * click is noted at its second press and acted on at the release.
 */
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
    m_motion = new QVariantAnimation(this);
    m_motion->setDuration(150);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // Stopped first, or a running animation would overwrite the position set directly below.
        m_motion->stop();
        // Not yet on screen: nothing to watch move.
        if (!isVisible()) {
            m_position = on ? 1 : 0;
            update();
            return;
        }
        // Starting from the current position lets a flip in mid-move, say at 0.4, turn back from
        // there without a jump.
        m_motion->setStartValue(m_position);
        m_motion->setEndValue(on ? 1.0 : 0.0);
        m_motion->start();
    });
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const Style& style = Style::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto mix = [this](const QColor& off, const QColor& on) {
        return QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * m_position,
                                off.greenF() + (on.greenF() - off.greenF()) * m_position,
                                off.blueF() + (on.blueF() - off.blueF()) * m_position);
    };
    painter.setBrush(mix(style.border, style.accent));
    painter.drawRoundedRect(rect(), 14, 14);
    painter.setBrush(style.knob);
    // The left edge runs from 3 (off) to 21 (on).
    painter.drawEllipse(QRectF(3 + 18 * m_position, 3, 22, 22));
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
    // Pointer at (500, 300) and frame at (420, 290) give (80, 10), which each move subtracts
    // again.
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
        // Cleared even when the points differ, so a later click cannot match a stale one.
        m_doublePress = {};
    }
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press here, not to mousePressEvent, so it starts no move.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        m_doublePress = event->globalPosition();
}

void paintCard(QWidget& widget, qreal radius) {
    const Style& colours = Style::current();
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the 1-wide outline, centred on the path, inside the widget.
    card.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, colours.bg);
    painter.setPen(QPen(colours.border, 1));
    painter.drawPath(card);
}

} // namespace sivra::ui
