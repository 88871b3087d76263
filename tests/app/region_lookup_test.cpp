// 截图识字's road through the program: the popup steps aside, the screens
// are taken, the region is picked (or the desktop chose it), recognised and
// looked up; a cancel leaves everything as it was.

#include "region_lookup.h"

#include "../ui/popup_fakes.h"
#include "wait_until.h"

#include "sivra/services/key_value_store.h"
#include "sivra/ui/failure_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace sivra;
using namespace sivra::testing;

namespace {

// The size equals the screen rectangle used in screens(), so one image pixel is one screen unit
// and a dragged distance can be compared directly with the size of the picked region.
QImage screenImage() {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

platform::GrabOutcome screens() {
    platform::GrabOutcome outcome;
    outcome.screens.push_back({screenImage(), QRect(0, 0, 200, 100)});
    return outcome;
}

// Sends the events straight to the widget, so they have been handled when this returns. The held
// buttons describe the state after each event, which is why the release carries none.
void drag(QWidget& widget, QPoint from, QPoint to) {
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class RegionLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_popup = new ui::Popup({.importer = m_importer,
                                 .hotkeys = m_hotkeys,
                                 .translate = m_translation.function(),
                                 .settings = m_settings,
                                 .favorites = m_favorites,
                                 .speaker = m_speaker,
                                 .launchAtLogin = m_launch},
                                &m_window);
        m_window.setPopup(m_popup);
        m_lookup = std::make_unique<app::RegionLookup>(
            [this] {
                auto grabber = std::make_unique<platform::NullScreenGrabber>();
                m_grabber = grabber.get();
                grabber->answer = m_answer;
                grabber->overlays = true;
                return grabber;
            },
            m_importer, m_window, *m_popup, [this](const QString& line) { m_lines << line; });
        m_lookup->setSettleMs(0);
    }

    // The overlays do not appear within start() itself, so the event loop has to run until the
    // picker reports that it is picking.
    std::vector<ui::RegionOverlay*> waitForOverlays() {
        EXPECT_TRUE(waitUntil([&] { return m_lookup->picker().picking(); }, 3000));
        return m_lookup->picker().overlays();
    }

    FakeImporter m_importer;
    FakeHotkeys m_hotkeys;
    FakeTranslation m_translation;
    // Declared before the two models, which are built with a reference to it.
    services::MemoryKeyValueStore m_store;
    services::SettingsModel m_settings{m_store};
    services::FavoritesModel m_favorites{m_store};
    FakeSpeaker m_speaker;
    platform::NullLaunchAtLogin m_launch;
    app::MainWindow m_window;
    ui::Popup* m_popup = nullptr;
    platform::GrabOutcome m_answer = screens();
    platform::NullScreenGrabber* m_grabber = nullptr;
    QStringList m_lines;
    // Declared last and so destroyed first, while the window and the popup it was given still
    // exist.
    std::unique_ptr<app::RegionLookup> m_lookup;
};

TEST_F(RegionLookupTest, APickedRegionIsRecognisedAndASecondStartWaits) {
    m_window.show();
    m_lookup->start();
    EXPECT_FALSE(m_window.isVisible()) << "the popup steps aside for the grab";
    const auto overlays = waitForOverlays();
    ASSERT_EQ(overlays.size(), 1u);
    // This start comes while the overlays are open and must not take another capture; the grab
    // count below covers it too.
    m_lookup->start();
    // From (10,10) to (110,60) the region is 100 by 50, the size checked on the importer's call.
    drag(*overlays[0], {10, 10}, {110, 60});
    EXPECT_TRUE(m_window.isVisible());
    ASSERT_EQ(m_importer.calls.size(), 1u);
    EXPECT_EQ(m_importer.calls[0].kind, FakeImporter::Kind::Region);
    EXPECT_EQ(m_importer.calls[0].region.size(), QSize(100, 50));
    // The lookup counts as running until the recognition has answered, not just until the region
    // is picked; that is what refuses the next start.
    EXPECT_TRUE(m_lookup->running());

    m_lookup->start(); // while the recognition runs
    EXPECT_EQ(m_grabber->grabs, 1) << "a second capture is refused";
    EXPECT_EQ(m_popup->message(), QStringLiteral("上一次截图识字还没完成"));
    m_importer.answerLast(services::TextOutcome::success(QStringLiteral("Hello")));
    EXPECT_FALSE(m_lookup->running());
    ASSERT_TRUE(m_popup->result());
    EXPECT_EQ(m_popup->result()->englishText, "Hello");
}

// Escape, a right click, or the desktop's own cancel: no lookup, no overlay
// left, and the popup as it was before.
TEST_F(RegionLookupTest, ACancelChangesNothing) {
    enum class Way { Escape, RightClick, Desktop };
    // Both starting states are tried because a cancel has to restore the earlier one: a popup that
    // was hidden must not appear.
    for (const bool wasVisible : {true, false}) {
        for (const Way way : {Way::Escape, Way::RightClick, Way::Desktop}) {
            m_answer = way == Way::Desktop
                           ? platform::GrabOutcome::failed(platform::GrabFailure::Cancelled, {})
                           : screens();
            // The old lookup refers to the popup that SetUp() is about to replace, so it has to go
            // first.
            m_lookup = nullptr;
            SetUp();
            m_window.setVisible(wasVisible);
            m_lookup->start();
            if (way != Way::Desktop) {
                const auto overlays = waitForOverlays();
                ASSERT_EQ(overlays.size(), 1u);
                if (way == Way::Escape) {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(overlays[0], &key);
                } else {
                    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
                    QApplication::sendEvent(overlays[0], &click);
                }
            }
            ASSERT_TRUE(waitUntil([&] { return !m_lookup->running(); }, 3000)) << int(way);
            EXPECT_FALSE(m_lookup->picker().picking());
            EXPECT_EQ(m_window.isVisible(), wasVisible) << int(way);
            // The importer is shared by all six rounds and never reset, so a call made in an
            // earlier round would show here as well.
            EXPECT_TRUE(m_importer.calls.empty()) << int(way);
            EXPECT_TRUE(m_popup->message().isEmpty()) << int(way);
        }
    }
}

TEST_F(RegionLookupTest, ARegionTheDesktopChoseGoesStraightToRecognition) {
    // An answer with a region and no screens: there is nothing left to pick, so the 30 by 20 image
    // goes to recognition without an overlay.
    m_answer = {};
    m_answer.region = screenImage().copy(0, 0, 30, 20);
    SetUp();
    m_lookup->start();
    ASSERT_TRUE(waitUntil([&] { return !m_importer.calls.empty(); }, 3000));
    EXPECT_FALSE(m_lookup->picker().picking());
    EXPECT_EQ(m_importer.calls[0].region.size(), QSize(30, 20));
    EXPECT_TRUE(m_window.isVisible());
}

// Unlike a cancel, a failure brings up the popup even though it was not visible before. The user
// gets the text for the kind of failure, while the technical detail "no portal" goes to the line
// callback.
TEST_F(RegionLookupTest, NoScreenshotIsSaidInThePopup) {
    m_answer = platform::GrabOutcome::failed(platform::GrabFailure::NoService,
                                             QStringLiteral("no portal"));
    SetUp();
    m_lookup->start();
    ASSERT_TRUE(waitUntil([&] { return !m_lookup->running(); }, 3000));
    EXPECT_TRUE(m_window.isVisible()) << "the cause is shown where the user looks";
    EXPECT_EQ(m_popup->message(), ui::regionCaptureFailureText(platform::GrabFailure::NoService));
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_TRUE(m_lines[0].contains(QStringLiteral("no portal")));
}

} // namespace
