#pragma once

#include "sivra/platform/screen_grab.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace sivra::ui {

// The pixels of `image` that a selection shows, when the image is drawn
// into `target` (widget coordinates, logical pixels): the selection is
// scaled by the image's pixels per logical pixel, so a HiDPI screen or a
// scaled-down whole-screen shot gives exactly the region the user saw.
QRect regionInImage(const QRect& selection, const QRect& target, const QSize& imageSize);

// One frozen screen (or a whole-screen shot in a window of its own) to drag
// a rectangle on: crosshair, the rest dimmed, the region's size in pixels
// beside it. Escape or a right click cancels.
class RegionOverlay : public QWidget {
public:
    // The region's pixels, or none when the user cancelled.
    using Chosen = std::function<void(std::optional<QImage> region)>;

    RegionOverlay(QImage image, bool fitted, Chosen chosen);

    const QImage& image() const { return m_image; }
    // Where the image is drawn: the whole overlay over the desktop, the
    // largest rectangle of its shape that fits in a window of its own.
    QRect target() const;
    QRect selection() const { return m_selection; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintSizeLabel(class QPainter& painter);
    QRect clamped(const QPoint& a, const QPoint& b) const;

    QImage m_image;
    bool m_fitted;
    Chosen m_chosen;
    QPoint m_origin;
    QRect m_selection;
    bool m_dragging = false;
};

// The region the user drags over the screens as they were: over the desktop
// one overlay on each screen, where it lies, above everything and holding
// the keyboard; a screen that came from elsewhere (a portal's whole-screen
// shot) in one full-screen window of SIVRA's own. `done` hears the chosen
// pixels, or none when the user cancelled; once, after every overlay has
// gone.
class RegionPicker : public QObject {
public:
    using Done = std::function<void(std::optional<QImage> region)>;

    explicit RegionPicker(QObject* parent = nullptr);
    ~RegionPicker() override;

    void pick(std::vector<platform::ScreenImage> screens, bool overDesktop, Done done);
    bool picking() const { return !m_overlays.empty(); }
    // The overlays shown, for tests.
    std::vector<RegionOverlay*> overlays() const;

private:
    void finish(std::optional<QImage> region);
    void closeOverlays();

    std::vector<QPointer<RegionOverlay>> m_overlays;
    Done m_done;
};

} // namespace sivra::ui
