/*
 * Lets the user drag a rectangle over a screenshot and hands back that part of the image, or
 * nothing on cancel. RegionPicker opens one overlay for each screen image; an overlay tracks its
 * own drag and reports through a callback to finish, which closes all overlays before it calls the
 * caller's function. Selections are kept in widget coordinates and converted to image pixels for
 * the size label and the final copy, since the two scales can differ.
 */
#include "sivra/ui/region_picker.h"

#include "sivra/ui/style.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sivra::ui {
namespace {

// A click, or a shake of the hand, is not a region.
constexpr int kMinSide = 4;

const QColor kDim(0, 0, 0, 110);
const QColor kEdge(0xff, 0x6a, 0x00);

QString hintText() {
    return QStringLiteral("拖动鼠标框选要识别的文字 · Esc 或右键取消");
}

} // namespace

// Maps a selection in widget coordinates to the image's pixels. With a target at 0 that is 1000
// wide and an image 2000 wide, x from 10 to 40 becomes 20 to 80. The edges are rounded, not the
// width, so two selections that touch still touch in the image.
QRect regionInImage(const QRect& selection, const QRect& target, const QSize& imageSize) {
    // This also keeps the divisions below from dividing by zero.
    if (target.isEmpty() || imageSize.isEmpty())
        return {};
    const double sx = double(imageSize.width()) / target.width();
    const double sy = double(imageSize.height()) / target.height();
    const QRect inside = selection.intersected(target);
    const int left = int(std::lround((inside.left() - target.left()) * sx));
    const int top = int(std::lround((inside.top() - target.top()) * sy));
    // Left plus width is used because QRect::right() is one less than the edge: for x = 10 and
    // width 30 it gives 39, not 40.
    const int right = int(std::lround((inside.left() + inside.width() - target.left()) * sx));
    const int bottom = int(std::lround((inside.top() + inside.height() - target.top()) * sy));
    // A QRect built from two points includes both, hence the 1 taken off each far edge.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
        .intersected(QRect(QPoint(0, 0), imageSize));
}

RegionOverlay::RegionOverlay(QImage image, bool fitted, Chosen chosen)
    : m_image(std::move(image)), m_fitted(fitted), m_chosen(std::move(chosen)) {
    setObjectName(QStringLiteral("regionOverlay"));
    setWindowTitle(QStringLiteral("SIVRA 截图识字"));
    // An overlay may thus delete itself on closing, which is why the picker holds it through a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Where the image is drawn, in widget coordinates. A fitted image keeps its proportions and is
// centred: 1600 × 900 in a widget of 1600 × 1000 leaves 50 above and below. Otherwise the image is
// stretched over the whole widget.
QRect RegionOverlay::target() const {
    if (!m_fitted)
        return rect();
    QSize size = m_image.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// The pixels between the two corners, whichever way the drag went: from
// x = 10 to x = 40 is 30 pixels wide either way.
QRect RegionOverlay::clamped(const QPoint& a, const QPoint& b) const {
    const QPoint topLeft(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    const QSize size(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
    // Cutting to the target keeps the region off the bars beside a fitted image.
    return QRect(topLeft, size).intersected(target());
}

void RegionOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Over the desktop the window manager gives the overlay no focus, so it
    // takes the keyboard itself: Escape must work wherever the pointer is.
    activateWindow();
    setFocus();
    grabKeyboard();
}

void RegionOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black shows in the bars that a fitted image leaves free.
    painter.fillRect(rect(), Qt::black);
    const QRect area = target();
    painter.drawImage(area, m_image);
    // The dimming covers the whole widget with the selection cut out, so the chosen part keeps its
    // full brightness.
    QPainterPath dimmed;
    dimmed.addRect(rect());
    if (!m_selection.isEmpty()) {
        QPainterPath hole;
        hole.addRect(m_selection);
        dimmed = dimmed.subtracted(hole);
    }
    painter.fillPath(dimmed, kDim);
    if (!m_selection.isEmpty()) {
        painter.setPen(QPen(kEdge, 1));
        // A 1-pixel pen draws the right and bottom lines one pixel beyond the rectangle; the
        // adjustment brings them back inside the selection.
        painter.drawRect(m_selection.adjusted(0, 0, -1, -1));
        paintSizeLabel(painter);
    } else {
        // Until the first drag, one line says what to do.
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QRect box(0, 0, metrics.horizontalAdvance(hintText()) + 28, metrics.height() + 14);
        const QRect placed = box.translated(area.center().x() - box.width() / 2, area.top() + 24);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 170));
        painter.drawRoundedRect(placed, box.height() / 2.0, box.height() / 2.0);
        painter.setPen(Qt::white);
        painter.drawText(placed, Qt::AlignCenter, hintText());
    }
}

// The size in the image's pixels, above the region (inside it when there
// is no room above).
void RegionOverlay::paintSizeLabel(QPainter& painter) {
    // The same mapping as for the final copy, so the label tells the size of the image that will
    // be handed over.
    const QRect pixels = regionInImage(m_selection, target(), m_image.size());
    const QString text = QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height());
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect box(0, 0, metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
    // With a selection at y = 10 and a box 21 high, this gives -15, so the label goes inside, to y
    // = 14.
    const int top = m_selection.top() - box.height() - 4;
    box.moveTopLeft(QPoint(m_selection.left(), top >= 0 ? top : m_selection.top() + 4));
    painter.fillRect(box, QColor(0, 0, 0, 190));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void RegionOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        m_chosen(std::nullopt);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_origin = event->position().toPoint();
    m_selection = QRect();
    update();
}

void RegionOverlay::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking is on, so moves also arrive with no button held.
    if (!m_dragging)
        return;
    m_selection = clamped(m_origin, event->position().toPoint());
    update();
}

void RegionOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_selection = clamped(m_origin, event->position().toPoint());
    // A region 3 pixels wide is dropped and the overlay stays open for another try; one of 4 by 4
    // counts.
    if (m_selection.width() < kMinSide || m_selection.height() < kMinSide) {
        m_selection = QRect();
        update();
        return;
    }
    m_chosen(m_image.copy(regionInImage(m_selection, target(), m_image.size())));
}

void RegionOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        m_chosen(std::nullopt);
    else
        QWidget::keyPressEvent(event);
}

RegionPicker::RegionPicker(QObject* parent) : QObject(parent) {}

RegionPicker::~RegionPicker() {
    // The overlays have no parent and their callbacks point to this picker, so those still listed
    // go with it. A QPointer whose overlay is already gone gives null, which delete ignores.
    for (const QPointer<RegionOverlay>& overlay : m_overlays)
        delete overlay.data();
}

// Starting again while a pick is under way closes the old overlays and replaces the old callback
// without calling it.
void RegionPicker::pick(std::vector<platform::ScreenImage> screens, bool overDesktop, Done done) {
    closeOverlays();
    m_done = std::move(done);
    for (platform::ScreenImage& screen : screens) {
        // Over the desktop the image fills the geometry of its own screen; a full-screen window
        // may have other proportions, so there it is fitted.
        auto* overlay =
            new RegionOverlay(std::move(screen.image), !overDesktop,
                              [this](std::optional<QImage> region) { finish(std::move(region)); });
        m_overlays.emplace_back(overlay);
        if (overDesktop) {
            // Above everything, panels included, and left where it is put.
            overlay->setWindowFlags(Qt::Window | Qt::FramelessWindowHint |
                                    Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
            // Only the image was moved out of the entry; its geometry is still there to use.
            overlay->setGeometry(screen.geometry);
            overlay->show();
        } else {
            overlay->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
            overlay->showFullScreen();
        }
    }
    // With no screens the answer comes at once, so the callback can run before pick returns.
    if (m_overlays.empty())
        finish(std::nullopt);
}

std::vector<RegionOverlay*> RegionPicker::overlays() const {
    std::vector<RegionOverlay*> shown;
    for (const QPointer<RegionOverlay>& overlay : m_overlays)
        if (overlay)
            shown.push_back(overlay.data());
    return shown;
}

void RegionPicker::closeOverlays() {
    // The member list is emptied before the loop, so anything that hiding sets off finds no
    // overlays here.
    for (const QPointer<RegionOverlay>& overlay : std::exchange(m_overlays, {}))
        if (overlay) {
            overlay->releaseKeyboard();
            overlay->hide();
            // Deletion waits for the event loop, because this can run inside the overlay's own
            // mouse or key handler.
            overlay->deleteLater();
        }
}

// The overlays go first, so whatever `done` shows is not beneath them.
void RegionPicker::finish(std::optional<QImage> region) {
    closeOverlays();
    // The member is emptied before the call, so the callback runs once for a pick and may itself
    // start the next one.
    if (Done done = std::exchange(m_done, {}))
        done(std::move(region));
}

} // namespace sivra::ui
