#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

namespace sivra::ui {

// Fills the widget with a rounded card in the popup's background colour,
// outlined in its border colour.
void paintCard(QWidget& widget, qreal radius);

// A switch: a 46 × 28 track with a round knob, accent-coloured when on. The
// knob and the track's colour move over 0.15 s when it changes.
class ToggleSwitch : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {46, 28}; }

    // 0 off … 1 on; between the two while it moves.
    qreal knobPosition() const { return m_position; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_position = 0;
    QVariantAnimation* m_motion = nullptr;
};

// The popup's title bar, which is also the window's drag region: a press on
// the bar itself (not on its children) moves the window, a double click
// toggles it maximised.
class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint m_grab; // where the manual drag started, relative to the window
    bool m_dragging = false;
    QPointF m_doublePress;
};

} // namespace sivra::ui
