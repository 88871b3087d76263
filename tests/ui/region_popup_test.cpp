// 截图识字 inside the popup: the menu's item, the recognised region looked
// up, and the region's own hotkey in the settings.

#include "popup_fixture.h"

#include "sivra/services/user_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

using namespace sivra;
using namespace sivra::testing;

namespace {

// A popup with region capture on offer. The flag is set before createPopup so that the popup is
// built with it; setting it afterwards would leave that popup without its menu item and settings
// row.
class RegionPopupTest : public PopupFixture {
protected:
    void SetUp() override {
        m_offerRegion = true;
        createPopup();
    }

    // Matches the whole displayed text and returns null when there is no such button, so callers
    // assert before they click.
    QPushButton* buttonWithText(const QString& text) const {
        for (QPushButton* b : m_popup->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Found by its accessible name because its text changes during the test, from unset to
    // recording to the combination.
    QPushButton* regionButton() const {
        for (QPushButton* b : m_popup->findChildren<QPushButton*>(QStringLiteral("setBtn")))
            if (b->accessibleName() == QStringLiteral("截图识字热键"))
                return b;
        return nullptr;
    }
    // Goes to the window, not to the button, as recording takes keys there. Scan codes are X key
    // codes, evdev plus 8: D is 40, R is 27 and Backspace is 22.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        QApplication::sendEvent(m_window.get(), &event);
    }
};

TEST_F(RegionPopupTest, TheMenuItemStartsACaptureAndClosesTheMenu) {
    m_popup->toggleMenu();
    QPushButton* item = buttonWithText(QStringLiteral("🔍 截图识字"));
    ASSERT_TRUE(item);
    item->click();
    EXPECT_EQ(m_regionStarts, 1);
    EXPECT_FALSE(m_popup->menuOpen());
}

TEST_F(RegionPopupTest, TheRegionsTextIsLookedUpOrWhyNotIsSaid) {
    struct Case {
        const char* name;
        services::TextOutcome outcome;
        std::string english; // looked up when set
        QString message;     // else said
    };
    const Case cases[] = {
        {"text",
         services::TextOutcome::success(QStringLiteral("Hello, world")),
         "Hello, world",
         {}},
        {"nothing",
         services::TextOutcome::success(QStringLiteral("  ")),
         {},
         QStringLiteral("选区里没识别到文字")},
        {"no recogniser",
         services::TextOutcome::failed(services::FailureKind::NotInstalled,
                                       QStringLiteral("sivra-ocr missing")),
         {},
         QStringLiteral("识别失败：")},
    };
    for (const Case& c : cases) {
        m_popup->showRecognising();
        EXPECT_EQ(m_popup->reading(), QStringLiteral("识别中…")) << c.name;
        EXPECT_FALSE(m_popup->resultShown()) << c.name << ": the earlier result is set aside";
        EXPECT_TRUE(m_importer.calls.empty())
            << c.name << ": the program recognises, not the popup";
        m_popup->showRecognisedRegion(c.outcome);
        EXPECT_EQ(m_popup->reading(), QString()) << c.name;
        if (!c.english.empty()) {
            ASSERT_TRUE(m_popup->result()) << c.name;
            EXPECT_EQ(m_popup->result()->englishText, c.english) << c.name;
        } else {
            EXPECT_TRUE(m_popup->message().startsWith(c.message))
                << c.name << ": " << m_popup->message().toStdString();
            EXPECT_FALSE(m_popup->resultShown())
                << c.name << ": no earlier result under the new region's word";
        }
        m_translation.pending.clear();
    }
}

// The region's hotkey is unset until recorded; Backspace takes it away
// again, and the lookup's own combination is refused.
TEST_F(RegionPopupTest, TheRegionHotkeyIsRecordedClearedAndNeverTheLookups) {
    m_popup->openSettings();
    ASSERT_TRUE(regionButton());
    EXPECT_EQ(regionButton()->text(), QStringLiteral("未设置"));

    regionButton()->click();
    EXPECT_EQ(regionButton()->text(), QStringLiteral("按下新组合…"));
    // Refused before a request is made. Recording goes on after the refusal, which is why the next
    // combination is pressed without another click on the button.
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, 40); // the lookup's
    EXPECT_TRUE(m_hotkeys.requests.empty());
    EXPECT_EQ(m_popup->message(), QStringLiteral("这是划词热键，换一个"));

    press(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, 27);
    ASSERT_EQ(m_hotkeys.requests.size(), 1u);
    EXPECT_TRUE(m_hotkeys.requests[0].region);
    EXPECT_EQ(m_hotkeys.requests[0].accelerator, QStringLiteral("CmdOrCtrl+Alt+R"));
    // nullopt means that the combination was accepted; a text, as further down, is the reason for
    // a refusal.
    m_hotkeys.answerLast(std::nullopt);
    EXPECT_EQ(loadSettings(m_store).regionHotkey, QStringLiteral("CmdOrCtrl+Alt+R"));
    EXPECT_EQ(loadSettings(m_store).hotkey, services::kDefaultHotkey) << "the lookup's stays";
    // The settings keep the portable form with CmdOrCtrl, while the button shows the name of the
    // key on this platform.
    EXPECT_EQ(regionButton()->text(), QStringLiteral("Ctrl+Alt+R"));

    regionButton()->click();
    // Clearing is also a request that has to be answered, the second in the list, before the
    // settings and the button are checked.
    press(Qt::Key_Backspace, Qt::NoModifier, 22);
    ASSERT_EQ(m_hotkeys.requests.size(), 2u);
    EXPECT_EQ(m_hotkeys.requests[1].accelerator, QString());
    m_hotkeys.answerLast(std::nullopt);
    EXPECT_EQ(loadSettings(m_store).regionHotkey, QString());
    EXPECT_EQ(regionButton()->text(), QStringLiteral("未设置"));
    EXPECT_EQ(m_popup->message(), QStringLiteral("截图识字热键已清除"));

    // Refused by the system: nothing stored.
    regionButton()->click();
    press(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, 27);
    m_hotkeys.answerLast(QStringLiteral("taken"));
    EXPECT_EQ(loadSettings(m_store).regionHotkey, QString());
    // A refusal ends the recording as well, so later key presses are not taken for a new
    // combination.
    EXPECT_FALSE(m_popup->recording());
}

// Leaves m_offerRegion as the base fixture has it, in contrast to RegionPopupTest.
class NoRegionPopupTest : public PopupFixture {};

TEST_F(NoRegionPopupTest, WithoutCaptureThereIsNoItemAndNoRow) {
    m_popup->toggleMenu();
    for (QPushButton* b : m_popup->findChildren<QPushButton*>())
        EXPECT_NE(b->text(), QStringLiteral("🔍 截图识字"));
    m_popup->openSettings();
    for (QPushButton* b : m_popup->findChildren<QPushButton*>())
        EXPECT_NE(b->accessibleName(), QStringLiteral("截图识字热键"));
}

} // namespace
