/*
 * Drives the popup page from outside, through host events, public methods, clicks and key presses,
 * and checks its state, its widgets, the store and what the fakes recorded. A lookup starts with a
 * selection event and leaves a request in the fake translation: one for Latin text, and for
 * Chinese text one for the English and then one for the Chinese. Nothing is answered and the
 * page's scheduled tasks don't run until the test says so, which lets it look at each stage in
 * between. Widgets are mostly found by object name, so renaming one in the page breaks tests here.
 */
#include "page_fixture.h"

#include "sivra/ui/popup_page.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/style.h"
#include "sivra/ui/widgets.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace sivra::ui;
using namespace sivra::services;
using namespace sivra::testing;
using View = PopupPage::View;

namespace {

class PopupPageTest : public PageTest {
protected:
    // Reads the text painted in the label, where message() gives the page's own state. The label
    // has to exist, as the pointer is not checked.
    QString messageLine() const {
        return m_page->findChild<QLabel*>(QStringLiteral("posterMsg"))->text();
    }
    // Gives the first button with this object name, or null when there is none.
    QPushButton* button(const char* name) const {
        return m_page->findChild<QPushButton*>(QLatin1String(name));
    }
    // The page of the body stack in front: the tests expect 0 while a lookup waits for its English
    // and 2 once its words are shown.
    int lookupState() const {
        return m_page->findChild<QStackedWidget*>(QStringLiteral("body"))->currentIndex();
    }
};

// What is painted at each stage, for text that needs no English first and
// for text that does, when the Chinese arrives, fails or is overtaken by a
// newer lookup. The words never wait for the Chinese.
TEST_F(PopupPageTest, WordsFirstThenTheTranslation) {
    enum class Ending { Answered, Failed, Overtaken };
    struct Case {
        const char* name;
        QString text;
        std::optional<std::string> english; // asked for first when set
        Ending ending;
    };
    // The first text has spaces around it, yet "Hello, world" is expected in the result, so this
    // case also checks the trimming.
    const Case cases[] = {
        {"latin answered", QStringLiteral("  Hello, world  "), std::nullopt, Ending::Answered},
        {"latin failed", QStringLiteral("Hello, world"), std::nullopt, Ending::Failed},
        {"latin overtaken", QStringLiteral("Hello, world"), std::nullopt, Ending::Overtaken},
        {"cjk answered", QStringLiteral("你好，世界"), "Hello, world", Ending::Answered},
        {"cjk failed", QStringLiteral("你好，世界"), "Hello, world", Ending::Failed},
        {"cjk overtaken", QStringLiteral("你好，世界"), "Hello, world", Ending::Overtaken},
    };
    for (const auto& c : cases) {
        // The cases share one page and one speaker, so what the last case spoke must not count in
        // this one.
        m_speaker.spoken.clear();
        m_host.emitEvent(kSelectionEvent, c.text);
        if (c.english) {
            EXPECT_TRUE(m_page->busy()) << c.name << ": busy until the English arrives";
            EXPECT_EQ(lookupState(), 0) << c.name;
            EXPECT_TRUE(m_speaker.spoken.isEmpty()) << c.name;
            // With the English the page shows the words and asks for the Chinese in the same call,
            // so from here on both kinds of text are at the same stage.
            m_translation.answer(*c.english);
        }
        // The words, their IPA and the pending line, before any Chinese.
        EXPECT_FALSE(m_page->busy()) << c.name;
        EXPECT_EQ(lookupState(), 2) << c.name;
        ASSERT_TRUE(m_page->result()) << c.name;
        EXPECT_EQ(m_page->result()->englishText, "Hello, world") << c.name;
        EXPECT_EQ(m_page->result()->words.size(), 2u) << c.name;
        EXPECT_EQ(m_page->result()->words[0].phonetic, "/həˈloʊ/") << c.name;
        EXPECT_TRUE(m_page->translationPending()) << c.name;
        EXPECT_EQ(m_page->resultView()->translationLine(), QStringLiteral("翻译中…")) << c.name;
        EXPECT_FALSE(m_page->resultView()->translationIsError()) << c.name;
        // Compares the whole list, so it also fails when the text is spoken twice or the Chinese
        // source is spoken.
        EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("Hello, world")})
            << c.name << ": auto-speak starts with the words";
        // Guards front() on the next line, and shows that the English request is gone and only the
        // one for the Chinese waits.
        ASSERT_EQ(m_translation.pending.size(), 1u) << c.name;
        EXPECT_EQ(m_translation.pending.front().target, "Simplified Chinese");

        switch (c.ending) {
        case Ending::Answered:
            m_translation.answer("你好，世界");
            EXPECT_EQ(m_page->resultView()->translationLine(), QStringLiteral("你好，世界"));
            EXPECT_FALSE(m_page->resultView()->translationIsError()) << c.name;
            EXPECT_EQ(m_page->result()->translation, "你好，世界") << c.name;
            break;
        case Ending::Failed:
            m_translation.answer(std::nullopt);
            EXPECT_EQ(m_page->resultView()->translationLine(),
                      QStringLiteral("翻译暂不可用（检查网络）"));
            EXPECT_TRUE(m_page->resultView()->translationIsError()) << c.name;
            break;
        case Ending::Overtaken:
            // Now two requests wait, the older lookup's in front. The first answer therefore goes
            // to "Hello, world" and must not touch the line shown for "Goodbye"; the second goes
            // to "Goodbye".
            m_host.emitEvent(kSelectionEvent, QStringLiteral("Goodbye"));
            m_translation.answer("你好，世界"); // the older lookup's Chinese: dropped
            EXPECT_EQ(m_page->result()->englishText, "Goodbye") << c.name;
            EXPECT_EQ(m_page->resultView()->translationLine(), QStringLiteral("翻译中…"));
            m_translation.answer("再见");
            EXPECT_EQ(m_page->resultView()->translationLine(), QStringLiteral("再见"));
            break;
        }
        EXPECT_FALSE(m_page->translationPending()) << c.name;
        // An overtaken case speaks two texts, "Hello, world" and then "Goodbye", each when its
        // words appear. The other cases speak one.
        EXPECT_EQ(m_speaker.spoken.size(), c.ending == Ending::Overtaken ? 2 : 1)
            << c.name << ": the translation does not speak again";
        // A request left over here would take the first answer meant for the next case.
        EXPECT_TRUE(m_translation.pending.empty()) << c.name;
    }
}

// The favorite button says whether the current text is stored, also after
// it was removed in 我的收藏, and one click does what it says.
TEST_F(PopupPageTest, FavoriteButtonFollowsTheFavoritesView) {
    lookUp(QStringLiteral("Hello"), "你好");
    m_page->toggleFavorite();
    ASSERT_TRUE(m_page->isFavorite());
    m_page->openFavorites();
    ASSERT_EQ(m_page->favorites().size(), 1);
    // Only one favorite is stored, so the first button of this name belongs to its row.
    button("favDel")->click();
    button("navBtn")->click();
    EXPECT_FALSE(m_page->isFavorite()) << "the button says ☆ 收藏 again";
    m_page->toggleFavorite();
    EXPECT_TRUE(hasFavorite(m_store, QStringLiteral("Hello"))) << "one click saves it again";
    EXPECT_TRUE(m_page->isFavorite());

    // Removed behind the page's back: the click still does what the store says.
    removeFavorite(m_store, QStringLiteral("Hello"));
    // The page last knew the text as a favorite. Had the click gone by that, it would have removed
    // the entry instead of adding it, and the check below would fail.
    m_page->toggleFavorite();
    EXPECT_TRUE(hasFavorite(m_store, QStringLiteral("Hello")));
}

// Nothing jumps: a message floats above the action bar without moving it,
// the title bar has one height in every view, and the recorder button
// keeps its width while recording.
TEST_F(PopupPageTest, NoLayoutJumps) {
    lookUp(QStringLiteral("Hello"), "你好");
    auto* bar = m_page->findChild<QWidget*>(QStringLiteral("actions"));
    auto* titleBar = m_page->findChild<QWidget*>(QStringLiteral("titlebar"));
    ASSERT_TRUE(bar && titleBar);
    // Lets the layout settle first; a position read too early would differ later for reasons that
    // have nothing to do with the message.
    QApplication::processEvents();
    const QRect barBefore = bar->geometry();
    m_page->showMessage(QStringLiteral("a message long enough to wrap over two lines of the card, "
                                       "and then some more words to be sure of it"));
    QApplication::processEvents();
    EXPECT_EQ(bar->geometry(), barBefore) << "the message did not lift the bar";
    auto* message = m_page->findChild<QLabel*>(QStringLiteral("posterMsg"));
    ASSERT_TRUE(message && message->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so one more is the row below the
    // label, where the bar has to begin.
    EXPECT_EQ(message->geometry().bottom() + 1, barBefore.top()) << "it sits right above the bar";
    EXPECT_LE(message->width(), m_page->width());

    const int lookupHeight = titleBar->height();
    m_page->openSettings();
    QApplication::processEvents();
    EXPECT_EQ(titleBar->height(), lookupHeight) << "settings";
    // The width is taken while the button shows the hotkey. Recording replaces that with a prompt
    // of a different length, which must not resize the button.
    const int idleWidth = button("setBtn")->width();
    button("setBtn")->click();
    QApplication::processEvents();
    EXPECT_EQ(button("setBtn")->width(), idleWidth) << "the recorder kept its width";
    m_page->openFavorites();
    QApplication::processEvents();
    EXPECT_EQ(titleBar->height(), lookupHeight) << "favorites";
}

// The translation line says what went wrong, not always "check the network".
TEST_F(PopupPageTest, TranslationFailuresSayWhatHappened) {
    // Each pair holds a cause as it is reported and the line expected for it. A cause with no line
    // of its own, and an empty one, both give the network line.
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP status 500", "翻译服务出错（HTTP 500）"},
        {"the answer held no translation", "翻译服务的回答里没有译文"},
        {"refused: TRANSLATE_BASE_URL must be an https URL", "翻译服务的设置有误"},
        {"TLS: certificate expired", "无法安全连接翻译服务"},
        {"Connection refused", "翻译暂不可用（检查网络）"},
        {"", "翻译暂不可用（检查网络）"},
    };
    for (const auto& [why, line] : cases) {
        m_host.emitEvent(kSelectionEvent, QStringLiteral("Hello"));
        // The cause has to be noted after the lookup has started and before its answer arrives.
        // The empty case notes nothing at all.
        if (*why)
            m_page->noteTranslationFailure(QString::fromUtf8(why));
        m_translation.answer(std::nullopt);
        // toStdString() gives UTF-8, so the line is compared by content with the literal from the
        // table.
        EXPECT_EQ(m_page->resultView()->translationLine().toStdString(), line) << why;
        EXPECT_TRUE(m_page->resultView()->translationIsError());
    }
    // The cause belongs to one lookup only.
    lookUp(QStringLiteral("Hello"), std::nullopt);
    EXPECT_EQ(m_page->resultView()->translationLine(), QStringLiteral("翻译暂不可用（检查网络）"));
}

// Tooltips are drawn in the popup's colours, in both appearances, not in
// the default yellow.
TEST_F(PopupPageTest, TooltipsTakeThePalette) {
    for (bool dark : {false, true}) {
        m_page->applyAppearance(dark, true);
        QPushButton* speak = nullptr;
        // The speak button is found by its label, so a change of that text has to be made here
        // too.
        for (QPushButton* b : m_page->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("🔊 发音"))
                speak = b;
        ASSERT_TRUE(speak);
        QToolTip::showText(speak->mapToGlobal(QPoint(5, 5)), speak->toolTip(), speak);
        QWidget* tip = nullptr;
        // QTipLabel is Qt's internal class for the tooltip window. Qt offers no public way to get
        // at it, so it is looked up by class name among the visible top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        ASSERT_TRUE(tip) << dark;
        const QImage image = tip->grab().toImage();
        // Looks at the third pixel row, half way across, which should show plain background rather
        // than text. The expected colour comes from the style in force, so the same check serves
        // both appearances.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2).rgb(), Style::current().bg.rgb())
            << (dark ? "dark" : "light");
        QToolTip::hideText();
    }
}

// Wherever the UI names the hotkey it names the one in force: the empty
// state's key cap, and (through hotkeyChanged) the tray's tooltip.
TEST_F(PopupPageTest, TheHotkeyInForceIsNamed) {
    QStringList told;
    // Saved before the new page is built, because the page takes up the stored hotkey when it
    // starts.
    saveSettings(m_store, {false, QStringLiteral("Alt+Space")});
    m_host.listeners.clear(); // the first page goes with its window
    m_window = std::make_unique<QWidget>();
    // Built by hand because createPage() passes no hotkeyChanged callback, the last argument here.
    // The clock for the current time, the copy function and the hint are left empty, as this test
    // uses none of them.
    m_page = new PopupPage({m_host,
                            m_translation.function(),
                            m_store,
                            m_speaker,
                            m_launch,
                            m_clock.scheduler(),
                            {},
                            &m_dialog,
                            &m_posterOutput,
                            {},
                            {},
                            [&](const QString& accelerator) { told << accelerator; }},
                           m_window.get());
    m_page->resize(440, 340);
    m_window->show();
    // Looks the label up and reads it on each call, so it gives the text of that moment.
    auto keyCap = [&] { return m_page->findChild<QLabel*>(QStringLiteral("kbd"))->text(); };
    EXPECT_EQ(keyCap(), QStringLiteral("Alt+Space"));
    EXPECT_EQ(told, QStringList{QStringLiteral("Alt+Space")});

    m_page->openSettings();
    button("setBtn")->click();
    // The first number is the native scan code: 72 is the X key code of F6, evdev 64 + 8.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::AltModifier, 72, 0, 0);
    QApplication::sendEvent(m_window.get(), &press);
    // sendEvent() delivers at once, so the recorded command is already here. The page made by
    // SetUp() sent none, as its store was empty.
    ASSERT_EQ(m_host.calls.size(), 2u) << "the stored hotkey at start, then the recorded one";
    // The host's yes is what puts the new hotkey in force; the key cap and the callback are
    // checked only after it.
    m_host.answerLast(CommandResult::success());
    EXPECT_EQ(keyCap(), QStringLiteral("Alt+F6"));
    EXPECT_EQ(told.last(), QStringLiteral("Alt+F6"));
}

TEST_F(PopupPageTest, APosterWithoutAResultSaysWhy) {
    m_page->makePoster();
    EXPECT_EQ(m_page->message(), QStringLiteral("先划词查询，再生成海报"));
}

// While the Chinese is pending, copying takes what is there; a favorite
// (which keeps the translation) and a poster wait for it.
TEST_F(PopupPageTest, ActionsWhileTheTranslationIsPending) {
    // Sends the event directly, because lookUp() would answer the request at once and end the
    // stage this test is about.
    m_host.emitEvent(kSelectionEvent, QStringLiteral("Hello"));
    ASSERT_TRUE(m_page->translationPending());
    m_page->copyResult();
    // The copy holds the text and its IPA on separate lines, with no trace of the pending line.
    EXPECT_EQ(m_copied, QStringList{QStringLiteral("Hello\n/həˈloʊ/")});
    // The pointer is kept so that the same button can be checked again after the answer, when it
    // must be enabled.
    QPushButton* favorite = nullptr;
    for (QPushButton* b : m_page->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("☆ 收藏"))
            favorite = b;
    ASSERT_TRUE(favorite);
    EXPECT_FALSE(favorite->isEnabled());
    // Called directly, past the disabled button: the method itself has to refuse as well, since
    // nothing may be stored without its translation.
    m_page->toggleFavorite();
    EXPECT_FALSE(hasFavorite(m_store, QStringLiteral("Hello")));
    m_page->makePoster();
    EXPECT_EQ(m_page->message(), QStringLiteral("翻译完成后再生成海报"));
    m_translation.answer("你好");
    EXPECT_TRUE(favorite->isEnabled());
    m_page->toggleFavorite();
    // Ends the test if the list is empty, before front() is used on it.
    ASSERT_EQ(loadFavorites(m_store).size(), 1);
    EXPECT_EQ(loadFavorites(m_store).front().translation, QStringLiteral("你好"));
}

TEST_F(PopupPageTest, TranslatedTextShowsItsSource) {
    // Chinese text makes two requests in turn: the first answer is its English, the second the
    // Chinese made from that English. The line checked below must still quote the text that was
    // selected.
    m_host.emitEvent(kSelectionEvent, QStringLiteral("你好"));
    m_translation.answer("Hello");
    m_translation.answer("你好");
    EXPECT_EQ(m_page->resultView()->fromLine(), QStringLiteral("译自：你好"));
}

TEST_F(PopupPageTest, EmptyOrMissingTranslationShowsTheErrorLine) {
    // One translation is present but empty and the other is missing; to the user both are the same
    // failure.
    for (const sivra::engine::Translation& chinese :
         {sivra::engine::Translation(""), sivra::engine::Translation()}) {
        lookUp(QStringLiteral("Hello"), chinese);
        EXPECT_TRUE(m_page->resultView()->translationIsError());
        EXPECT_EQ(m_page->resultView()->translationLine(),
                  QStringLiteral("翻译暂不可用（检查网络）"));
    }
}

TEST_F(PopupPageTest, BlankSelectionChangesNothing) {
    m_page->openSettings();
    m_page->showMessage(QStringLiteral("still here"));
    // The payloads are a string of blanks, U+3000 among them, and a JSON null, which holds no text
    // at all. Neither may start a lookup, change the view or clear the message.
    for (const QJsonValue& payload : {QJsonValue(QStringLiteral(" \n\t\u3000")), QJsonValue()})
        m_host.emitEvent(kSelectionEvent, payload);
    EXPECT_EQ(m_page->view(), View::Settings);
    EXPECT_EQ(m_page->message(), QStringLiteral("still here"));
    EXPECT_FALSE(m_page->busy());
    EXPECT_TRUE(m_translation.pending.empty());
}

TEST_F(PopupPageTest, SelectionSwitchesBackToTheLookupView) {
    for (View from : {View::Favorites, View::Settings}) {
        // Sets the view directly, so that the lookup alone has to bring the page back.
        m_page->setView(from);
        lookUp(QStringLiteral("word"), "词");
        EXPECT_EQ(m_page->view(), View::Lookup);
        // The close button belongs to the lookup view and the back button to the others.
        // isVisible() also needs the window to be shown, which the fixture does.
        EXPECT_TRUE(button("close")->isVisible());
        EXPECT_FALSE(button("navBtn")->isVisible());
    }
}

TEST_F(PopupPageTest, ClickingAWordSpeaksItsCleanForm) {
    // The text gives the cells "Hello,", "2024" and "world". The translation plays no part here
    // and can be anything.
    lookUp(QStringLiteral("Hello, 2024 world"), "x");
    // Drops what auto-speak said for the lookup, leaving only what the clicks add.
    m_speaker.spoken.clear();
    auto* view = m_page->resultView();
    // Mouse events of a scrolling view arrive at its viewport, so the click is sent there and not
    // to the view. Cell 0 shows "Hello," but speaks "hello", without the comma and in lower case.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(0).center());
    EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("hello")});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(1).center());
    EXPECT_EQ(m_speaker.spoken.size(), 1) << "a token without IPA is not clickable";
}

TEST_F(PopupPageTest, MessageTimersAreNeverCancelled) {
    m_page->showMessage(QStringLiteral("first"));
    EXPECT_TRUE(m_page->findChild<QLabel*>(QStringLiteral("posterMsg"))->isVisible());
    // The clock starts at 0 and the first message's time is over by 2600. The second message,
    // shown at 2000, is cleared by that same timer and so lasts only 600 ms here, because a timer
    // clears whatever message is there when it ends.
    m_clock.advance(2000);
    m_page->showMessage(QStringLiteral("second"));
    EXPECT_EQ(messageLine(), QStringLiteral("second"));
    m_clock.advance(600); // the first message's timer ends now
    EXPECT_EQ(m_page->message(), QString());
    EXPECT_FALSE(m_page->findChild<QLabel*>(QStringLiteral("posterMsg"))->isVisible());
}

TEST_F(PopupPageTest, LookupClearsTheMessageAtOnce) {
    m_page->showMessage(QStringLiteral("old news"));
    // The clock is not moved, so only the lookup can have cleared the message.
    m_host.emitEvent(kSelectionEvent, QStringLiteral("fresh"));
    EXPECT_EQ(m_page->message(), QString());
}

TEST_F(PopupPageTest, OverlappingLookupsShowTheNewest) {
    bool firstDone = false;
    // Started by a direct call to pass a completion callback, which an event can't carry. The
    // queue then holds the English for 你好 in front and the Chinese for Goodbye behind it.
    m_page->runLookup(QStringLiteral("你好"), [&] { firstDone = true; }); // waits for English
    m_host.emitEvent(kSelectionEvent, QStringLiteral("Goodbye"));         // waits for Chinese
    ASSERT_EQ(m_translation.pending.size(), 2u);
    EXPECT_FALSE(m_page->busy()) << "the newest lookup's words are shown";
    // The overtaken lookup still goes on and asks for its Chinese, which joins the queue behind
    // Goodbye's. That gives the order of the next two answers.
    m_translation.answer("Hello"); // first lookup's English; its words are not shown
    EXPECT_EQ(m_page->result()->englishText, "Goodbye");
    EXPECT_TRUE(m_page->translationPending());
    m_translation.answer("再见"); // the newest lookup ends
    EXPECT_FALSE(m_page->busy());
    EXPECT_EQ(m_page->result()->englishText, "Goodbye");
    const int spoken = int(m_speaker.spoken.size());
    // The callback must run even though the result is dropped, or a caller waiting for the first
    // lookup would wait for ever.
    m_translation.answer("你好"); // the older lookup ends last: dropped
    EXPECT_EQ(m_page->result()->englishText, "Goodbye");
    EXPECT_EQ(int(m_speaker.spoken.size()), spoken) << "the dropped result is not spoken";
    EXPECT_TRUE(firstDone) << "its caller still completes";
}

TEST_F(PopupPageTest, AutoSpeakFollowsTheStoredSetting) {
    // Written straight to the store while the page is already running, so the page has to look at
    // the stored setting at the lookup and not only at its start.
    saveSettings(m_store, {false, kDefaultHotkey});
    lookUp(QStringLiteral("quiet"), "安静");
    EXPECT_TRUE(m_speaker.spoken.isEmpty());
}

TEST_F(PopupPageTest, EscapeHidesTheWindowUnlessRecording) {
    m_page->openSettings();
    button("setBtn")->click();
    ASSERT_TRUE(m_page->recording());
    // Escape ends the recording even with a modifier held. Without that, Ctrl+Escape could be
    // taken for a new hotkey, so the test also checks that no command was sent.
    QTest::keyClick(m_window.get(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(m_page->recording());
    EXPECT_TRUE(m_window->isVisible()) << "Escape only ended the recording";
    EXPECT_TRUE(m_host.calls.empty());

    // With the recording over, the same key now hides the window.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(PopupPageTest, CloseButtonHidesTheWindow) {
    button("close")->click();
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(PopupPageTest, DoubleClickOnTheTitleBarTogglesMaximised) {
    auto* bar = m_page->findChild<TitleBar*>(QStringLiteral("titlebar"));
    ASSERT_TRUE(bar);
    const QPoint empty(bar->width() / 2, bar->height() / 2); // between brand and button
    // Makes sure the point really lies on the bare bar. A label or button there would get the
    // click instead and the test would prove nothing.
    ASSERT_EQ(bar->childAt(empty), nullptr);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    // Each double click is followed by a release, as with a real mouse, so that no press is left
    // open before the next one.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(m_window->isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, empty);
    EXPECT_FALSE(m_window->isMaximized());

    // On the brand text nothing happens.
    auto* brand = bar->findChild<QLabel*>(QStringLiteral("brand"));
    QTest::mouseDClick(brand, Qt::LeftButton);
    QTest::mouseRelease(brand, Qt::LeftButton);
    EXPECT_FALSE(m_window->isMaximized());
}

TEST_F(PopupPageTest, StoredHotkeyIsReappliedAtStart) {
    struct Case {
        const char* stored;
        bool sent;
    };
    // Only a stored hotkey that differs from the default is sent to the host. An empty one, the
    // default itself and settings that can't be parsed send nothing.
    const Case cases[] = {
        {R"({"autoSpeak":true,"hotkey":"Alt+Space"})", true},
        {R"({"hotkey":""})", false},
        {R"({"hotkey":"CmdOrCtrl+Shift+D"})", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        // The host is shared by all the pages made here, so commands from the page before must not
        // be counted.
        m_host.calls.clear();
        m_store.set(kSettingsKey, QString::fromUtf8(c.stored));
        createPage();
        // Has to stop the test on a mismatch, because calls[0] is read just below.
        ASSERT_EQ(m_host.calls.size(), c.sent ? 1u : 0u) << c.stored;
        if (c.sent) {
            EXPECT_EQ(m_host.calls[0].command, QStringLiteral("set_hotkey"));
            EXPECT_EQ(m_host.calls[0].arguments.value(QStringLiteral("accelerator")).toString(),
                      QStringLiteral("Alt+Space"));
        }
    }
}

TEST_F(PopupPageTest, LaunchAtLoginStateIsReadAtStartAndSwitched) {
    // enable() gives an error text or nothing, so nullopt means it worked. The state is set before
    // createPage() because the page reads it when it is built.
    ASSERT_EQ(m_launch.enable(), std::nullopt);
    createPage();
    EXPECT_TRUE(m_page->launchAtLogin());
    auto switches = m_page->findChildren<ToggleSwitch*>(QStringLiteral("toggle"));
    // The page has two switches of this name: the first is auto-speak, the second launch at login.
    // The tests pick them by position, so their order matters.
    ASSERT_EQ(switches.size(), 2);
    switches[1]->click();
    EXPECT_FALSE(m_page->launchAtLogin());
    EXPECT_FALSE(m_launch.isEnabled());

    // From here on the change itself fails. The click must leave the state off, as it was, and say
    // so in a message.
    m_launch.failure = QStringLiteral("read-only");
    switches[1]->click();
    EXPECT_FALSE(m_page->launchAtLogin());
    EXPECT_EQ(m_page->message(), QStringLiteral("设置开机自启失败"));
}

TEST_F(PopupPageTest, AutoSpeakSwitchSavesTheSetting) {
    auto* autoSpeak = m_page->findChildren<ToggleSwitch*>(QStringLiteral("toggle")).at(0);
    EXPECT_TRUE(autoSpeak->isChecked());
    autoSpeak->click();
    EXPECT_FALSE(m_page->settings().autoSpeak);
    // Compares the stored string as a whole, so a change of key names, key order or spacing fails
    // here too. The untouched hotkey is written along with the switch.
    EXPECT_EQ(m_store.get(kSettingsKey),
              QStringLiteral(R"({"autoSpeak":false,"hotkey":"CmdOrCtrl+Shift+D"})"));
}

TEST_F(PopupPageTest, FavoritesToggleListSpeakAndDelete) {
    lookUp(QStringLiteral("Hello"), "你好");
    m_page->toggleFavorite();
    EXPECT_TRUE(m_page->isFavorite());
    // The time is the fixed one the fixture gives the page, which makes the stored entry
    // predictable to the last digit.
    EXPECT_EQ(m_store.get(kFavoritesKey),
              QStringLiteral(R"([{"text":"Hello","translation":"你好","at":1700000000000}])"));

    m_page->openFavorites();
    EXPECT_EQ(m_page->view(), View::Favorites);
    auto rows = m_page->findChildren<QWidget*>(QStringLiteral("favRow"));
    ASSERT_EQ(rows.size(), 1);
    // The lookup has already spoken the same text; without clearing, the check below could not
    // tell the click's speech from it.
    m_speaker.spoken.clear();
    auto* main = rows[0]->findChild<QWidget*>(QStringLiteral("favMain"));
    QTest::mouseClick(main, Qt::LeftButton);
    EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("Hello")});

    rows[0]->findChild<QPushButton*>(QStringLiteral("favDel"))->click();
    EXPECT_TRUE(m_page->favorites().isEmpty());
    QLabel* emptyHint = nullptr;
    // Several labels may carry this object name, so the right one is picked by how its text
    // begins.
    for (auto* label : m_page->findChildren<QLabel*>(QStringLiteral("hint"))) {
        if (label->text().startsWith(QStringLiteral("还没有收藏")))
            emptyHint = label;
    }
    ASSERT_TRUE(emptyHint);
    EXPECT_TRUE(emptyHint->isVisible()) << "the empty hint shows at once";
    // The row is looked for only after events have run, because it is removed by a click on its
    // own button and need not be gone the moment that click returns. The hint above must not wait
    // for that.
    QApplication::processEvents();
    EXPECT_TRUE(m_page->findChildren<QWidget*>(QStringLiteral("favRow")).isEmpty());

    // A later lookup of the same text finds no entry; toggling twice removes it.
    lookUp(QStringLiteral("Hello"), "你好");
    EXPECT_FALSE(m_page->isFavorite());
    // The first call adds the entry and the second takes it out again.
    m_page->toggleFavorite();
    m_page->toggleFavorite();
    EXPECT_FALSE(hasFavorite(m_store, QStringLiteral("Hello")));
}

TEST_F(PopupPageTest, RecorderSendsTheCombinationAndSavesItWhenAccepted) {
    m_page->openSettings();
    button("setBtn")->click();
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("按下新组合…"));

    // A letter alone and a modifier alone keep the recording going.
    QTest::keyClick(m_window.get(), Qt::Key_K);
    // The Control key arrives as a key press of its own before the combination it belongs to, so
    // it must not end the recording or be sent as a hotkey.
    QTest::keyClick(m_window.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_TRUE(m_page->recording());

    // The X key code of the K position (evdev 37 + 8).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 45, 0, 0);
    // Delivered to the window, not to the button: the recorder has to catch the key wherever the
    // focus is.
    QApplication::sendEvent(m_window.get(), &press);
    ASSERT_EQ(m_host.calls.size(), 1u);
    // The host and the store get the form with CmdOrCtrl, while the message and the button below
    // show the same hotkey as Ctrl+Shift+K.
    EXPECT_EQ(m_host.calls[0].arguments.value(QStringLiteral("accelerator")).toString(),
              QStringLiteral("CmdOrCtrl+Shift+K"));
    m_host.answerLast(CommandResult::success());
    EXPECT_FALSE(m_page->recording());
    EXPECT_EQ(m_page->settings().hotkey, QStringLiteral("CmdOrCtrl+Shift+K"));
    // Reads the store again, which shows that the hotkey was saved and not just kept in the page.
    EXPECT_EQ(loadSettings(m_store).hotkey, QStringLiteral("CmdOrCtrl+Shift+K"));
    EXPECT_EQ(m_page->message(), QStringLiteral("热键已更新：Ctrl+Shift+K"));
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+Shift+K"));
}

// The recorder is armed only while the settings view shows it: every way of
// leaving puts it down, and a key pressed afterwards changes nothing.
TEST_F(PopupPageTest, LeavingSettingsDisarmsTheRecorder) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // Each entry is one way to leave the settings view while recording. They run in turn on the
    // same page, and each round opens the settings again first.
    const Case cases[] = {
        {"back", [&] { button("navBtn")->click(); }},
        {"a lookup", [&] { m_host.emitEvent(kSelectionEvent, QStringLiteral("Hello")); }},
        {"hiding",
         [&] {
             // Shown again at once, so the key press below reaches a visible window, and a
             // recorder that was still armed would take it.
             m_window->hide();
             m_window->show();
         }},
        {"favorites", [&] { m_page->openFavorites(); }},
    };
    for (const auto& c : cases) {
        m_host.calls.clear();
        m_page->openSettings();
        button("setBtn")->click();
        ASSERT_TRUE(m_page->recording()) << c.name;
        c.leave();
        EXPECT_FALSE(m_page->recording()) << c.name;
        // Alt+F9 would make a valid hotkey, so only a disarmed recorder leaves it alone. 75 is the
        // X key code of F9, evdev 67 + 8.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::AltModifier, 75, 0, 0);
        QApplication::sendEvent(m_window.get(), &press);
        // Looks only for set_hotkey, so a command that the page sends for some other reason while
        // leaving does not fail the test.
        EXPECT_TRUE(std::none_of(
            m_host.calls.begin(), m_host.calls.end(),
            [](const auto& call) { return call.command == QStringLiteral("set_hotkey"); }))
            << c.name << ": the key became the hotkey";
        // The lookup case leaves its translation request unanswered, and it is dropped here before
        // the next round.
        m_translation.pending.clear();
    }
    // Back in the settings the button shows the hotkey, not the recording.
    m_page->openSettings();
    // No new hotkey was accepted in any round, so the default must be back on the button.
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+Shift+D"));
}

// Taken globally, the everyday editing shortcuts would stop working in
// every other program: refused with a message, and the recorder waits on.
TEST_F(PopupPageTest, EditingShortcutsAreRefusedAsTheHotkey) {
    m_page->openSettings();
    button("setBtn")->click();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 code; // X key code of the position
    };
    // Holds the editing shortcuts with Ctrl, and three of them with Shift added, which must be
    // refused just the same.
    const Key refused[] = {
        {Qt::Key_C, Qt::ControlModifier, 54},
        {Qt::Key_V, Qt::ControlModifier, 55},
        {Qt::Key_X, Qt::ControlModifier, 53},
        {Qt::Key_Z, Qt::ControlModifier, 52},
        {Qt::Key_A, Qt::ControlModifier, 38},
        {Qt::Key_S, Qt::ControlModifier, 39},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 52},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, 55},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, 54},
    };
    for (const Key& k : refused) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.code, 0, 0);
        QApplication::sendEvent(m_window.get(), &press);
        EXPECT_TRUE(m_host.calls.empty()) << k.code;
        EXPECT_TRUE(m_page->message().contains(QStringLiteral("常用编辑快捷键"))) << k.code;
        // The loop depends on this: the button is pressed once, before it, so each later key is
        // tested only if the refusal left the recorder armed.
        EXPECT_TRUE(m_page->recording());
    }
    // Ctrl+Shift+D and Alt+C are fine.
    QKeyEvent accepted(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, 54, 0, 0);
    // The same C position as in the refused list, now with Alt, so it is the combination that
    // counts and not the key.
    QApplication::sendEvent(m_window.get(), &accepted);
    // One call in all also confirms that none of the refused keys reached the host.
    ASSERT_EQ(m_host.calls.size(), 1u);
    EXPECT_EQ(m_host.calls[0].arguments.value(QStringLiteral("accelerator")).toString(),
              QStringLiteral("Alt+C"));
}

TEST_F(PopupPageTest, RefusedCombinationKeepsTheOldHotkey) {
    m_page->openSettings();
    button("setBtn")->click();
    // 63 + 8 is the X key code of F5. Unlike a plain letter, a function key with Shift alone is
    // good enough to be sent to the host.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier, 63 + 8, 0, 0);
    QApplication::sendEvent(m_window.get(), &press);
    ASSERT_EQ(m_host.calls.size(), 1u);
    // The refusal comes from the host after the page has accepted the keys, so the recording ends
    // here, unlike with an editing shortcut.
    m_host.answerLast(CommandResult::failure(QStringLiteral("taken")));
    EXPECT_FALSE(m_page->recording());
    EXPECT_EQ(m_page->settings().hotkey, kDefaultHotkey);
    // Nothing may be written at all, not even the default; settings saved here would hold a value
    // the user never chose.
    EXPECT_FALSE(m_store.get(kSettingsKey).has_value());
    EXPECT_EQ(m_page->message(), QStringLiteral("该热键不可用，换一个"));
}

TEST_F(PopupPageTest, WithoutTranslationTheFirstLookupSaysHowToSetItUp) {
    // Set before createPage(), because the page gets the hint when it is built.
    m_hint = kNoTranslationHint;
    m_host.listeners.clear(); // the first page goes with its window
    createPage();
    lookUp(QStringLiteral("Hello"), std::nullopt);
    EXPECT_EQ(m_page->message(), kNoTranslationHint);
    EXPECT_TRUE(m_page->resultView()->translationIsError());
    EXPECT_EQ(m_page->resultView()->translationLine(), QStringLiteral("未设置翻译服务"))
        << "no network to check when no service is set up";
    // Moves past the time of the first message, so that an empty message after the second lookup
    // means the hint was not given again.
    m_clock.advance(2600);
    lookUp(QStringLiteral("Again"), std::nullopt);
    EXPECT_EQ(m_page->message(), QString()) << "only once";
}

} // namespace
