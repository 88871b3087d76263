// The region the user drags over a frozen screen, and the pixels it gives.

#include "sivra/ui/region_picker.h"

#include "wait_until.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace sivra::ui;
using sivra::platform::ScreenImage;

namespace {

// The selection is cut to the target, moved by the target's origin and scaled by image size over
// target size. In the edge row 600 + 100 passes 640, leaving 40 × 20 logical pixels, which at
// scale 2 become 80 × 40. In the fitted row x 100 minus the origin 100 gives 0.
TEST(RegionInImage, ScalesTheSelectionByThePixelsPerLogicalPixel) {
    struct Case {
        const char* name;
        QRect selection;
        QRect target;
        QSize image;
        QRect pixels;
    };
    // The last row must equal a default QRect exactly, since QRect compares coordinates: another
    // kind of empty rectangle would fail.
    const Case cases[] = {
        {"one to one", {10, 20, 100, 50}, {0, 0, 1280, 800}, {1280, 800}, {10, 20, 100, 50}},
        {"HiDPI, twice", {10, 20, 100, 50}, {0, 0, 640, 400}, {1280, 800}, {20, 40, 200, 100}},
        {"one and a half", {10, 10, 20, 20}, {0, 0, 100, 100}, {150, 150}, {15, 15, 30, 30}},
        {"cut at the edge",
         {600, 380, 100, 50},
         {0, 0, 640, 400},
         {1280, 800},
         {1200, 760, 80, 40}},
        {"a shot fitted in a window",
         {100, 0, 60, 40},
         {100, 0, 600, 400},
         {1200, 800},
         {0, 0, 120, 80}},
        {"outside the shot", {0, 0, 50, 50}, {100, 0, 600, 400}, {1200, 800}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regionInImage(c.selection, c.target, c.image), c.pixels) << c.name;
}

// Delivers one mouse event straight to the widget. sendEvent is synchronous, so the widget has
// handled it when this returns and the caller can check results at once.
void mouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    // Qt reports the buttons still down after the event, so a release of the one button used here
    // leaves none held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// A whole left-button drag, with one move halfway so that the widget sees motion before the end
// point. From (60, 10) to (90, 40) the halfway move is at (75, 25).
void drag(QWidget& widget, QPoint from, QPoint to) {
    mouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, from);
    mouse(widget, QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
    mouse(widget, QEvent::MouseMove, Qt::LeftButton, to);
    mouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, to);
}

// 200 × 100 device pixels shown on 100 × 50 logical ones, as on a screen
// at twice the scale: red on the left half, blue on the right.
QImage halves() {
    // The image's device pixel ratio stays 1, so its size reads 200 × 100; the scale comes from
    // the size of the overlay that shows it.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

// The region is empty both before an answer and after a cancel. The count tells these apart, and
// also shows an answer given twice.
struct Picked {
    int answers = 0;
    std::optional<QImage> region;
};

// The callback keeps a reference to picked, so picked must outlive the overlay. The tests declare
// it first, which destroys it last.
std::unique_ptr<RegionOverlay> overlayFor(Picked& picked) {
    auto overlay =
        std::make_unique<RegionOverlay>(halves(), false, [&picked](std::optional<QImage> region) {
            ++picked.answers;
            picked.region = std::move(region);
        });
    // The unique_ptr owns the overlay. If closing it also deleted it, the pointer would dangle and
    // a second delete would follow; a test could not drag on it again either.
    overlay->setAttribute(Qt::WA_DeleteOnClose, false);
    overlay->resize(100, 50);
    return overlay;
}

TEST(RegionOverlay, ADragGivesTheDevicePixelsUnderIt) {
    Picked picked;
    auto overlay = overlayFor(picked);
    drag(*overlay, {60, 10}, {90, 40}); // inside the blue half
    ASSERT_EQ(picked.answers, 1);
    ASSERT_TRUE(picked.region);
    // 30 × 30 logical pixels at scale 2. The region starts at device x 120, right of the colour
    // border at 100, so no red may appear in it.
    EXPECT_EQ(picked.region->size(), QSize(60, 60));
    for (int y = 0; y < picked.region->height(); ++y)
        for (int x = 0; x < picked.region->width(); ++x)
            ASSERT_EQ(picked.region->pixelColor(x, y), QColor(Qt::blue)) << x << "," << y;
}

TEST(RegionOverlay, ADragUpwardsOrPastTheEdgeIsTheSameRectangle) {
    Picked picked;
    auto overlay = overlayFor(picked);
    drag(*overlay, {90, 40}, {60, 10});
    ASSERT_TRUE(picked.region);
    EXPECT_EQ(picked.region->size(), QSize(60, 60));
    // From (80, 30) the overlay has 20 logical pixels left both ways, hence 40 × 40 device pixels.
    // The differing size also shows that the region is not the one left by the first drag.
    drag(*overlay, {80, 30}, {400, 400});
    ASSERT_TRUE(picked.region);
    EXPECT_EQ(picked.region->size(), QSize(40, 40)) << "kept within the screen";
}

TEST(RegionOverlay, EscapeAndARightClickCancel) {
    for (const bool escape : {true, false}) {
        Picked picked;
        auto overlay = overlayFor(picked);
        // Each way to cancel comes in the middle of a drag, so a selection already begun has to be
        // dropped and not delivered.
        mouse(*overlay, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
        mouse(*overlay, QEvent::MouseMove, Qt::LeftButton, {40, 40});
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(overlay.get(), &key);
        } else {
            mouse(*overlay, QEvent::MouseButtonPress, Qt::RightButton, {40, 40});
        }
        EXPECT_EQ(picked.answers, 1) << escape;
        EXPECT_FALSE(picked.region) << escape;
    }
}

// A click, or a hand that shook, is not a region: the overlay waits on.
TEST(RegionOverlay, AClickIsNoRegion) {
    Picked picked;
    auto overlay = overlayFor(picked);
    // One by two logical pixels is too small to count. No answer may come, not even a cancel, and
    // the next drag on the same overlay must still work.
    drag(*overlay, {20, 20}, {21, 22});
    EXPECT_EQ(picked.answers, 0);
    drag(*overlay, {0, 0}, {50, 50});
    ASSERT_EQ(picked.answers, 1);
    EXPECT_EQ(picked.region->size(), QSize(100, 100));
}

// A whole-screen shot in a window of SIVRA's own is fitted to it: the drag
// maps back to the shot's pixels through the letterbox.
TEST(RegionOverlay, AFittedShotMapsThroughTheLetterbox) {
    Picked picked;
    RegionOverlay overlay(halves(), true, [&](std::optional<QImage> region) {
        ++picked.answers;
        picked.region = std::move(region);
    });
    overlay.setAttribute(Qt::WA_DeleteOnClose, false);
    overlay.resize(400, 400);
    // 200 × 100 pixels fit 400 × 400 at scale 2, giving 400 × 200. The spare 200 in height is
    // split into 100 above and 100 below.
    EXPECT_EQ(overlay.target(), QRect(0, 100, 400, 200));
    // Less the 100 above the shot, the drag covers (200, 0) to (400, 200) in the target. Halved,
    // that is 100 × 100 pixels from image x 100, where blue begins.
    drag(overlay, {200, 100}, {400, 300});
    ASSERT_TRUE(picked.region);
    EXPECT_EQ(picked.region->size(), QSize(100, 100));
    EXPECT_EQ(picked.region->pixelColor(0, 0), QColor(Qt::blue));
}

TEST(RegionPicker, OneOverlayPerScreenWhereItLiesAndAllGoOnTheAnswer) {
    RegionPicker picker;
    int answers = 0;
    std::optional<QImage> chosen;
    std::vector<ScreenImage> screens;
    screens.push_back({halves(), QRect(0, 0, 100, 50)});
    screens.push_back({halves(), QRect(100, 0, 100, 50)});
    picker.pick(std::move(screens), true, [&](std::optional<QImage> region) {
        ++answers;
        chosen = std::move(region);
    });
    const std::vector<RegionOverlay*> overlays = picker.overlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[1]->geometry(), QRect(100, 0, 100, 50));
    EXPECT_TRUE(overlays[0]->isVisible());
    EXPECT_TRUE(overlays[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    // A QPointer turns null when its object is destroyed, so it can watch an overlay that the
    // picker deletes.
    QPointer<RegionOverlay> first(overlays[0]);
    // The points are local to the second overlay, so (0, 0) is its own left edge and falls on red,
    // although the overlay lies at x 100 on the desktop.
    drag(*overlays[1], {0, 0}, {50, 50});
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->pixelColor(0, 0), QColor(Qt::red)) << "the second screen's own image";
    EXPECT_FALSE(picker.picking());
    EXPECT_TRUE(sivra::testing::waitUntil([&] { return first.isNull(); }, 2000))
        << "no overlay is left behind";
}

TEST(RegionPicker, NothingToPickFromIsACancel) {
    RegionPicker picker;
    int answers = 0;
    picker.pick({}, true, [&](std::optional<QImage> region) {
        ++answers;
        EXPECT_FALSE(region);
    });
    // Checked without running an event loop: with no screens the callback has to be called, once,
    // before pick returns.
    EXPECT_EQ(answers, 1);
}

} // namespace
