#include "popup_fixture.h"

#include "sivra/services/translation_services.h"

#include "sivra/ui/failure_text.h"
#include "sivra/ui/popup.h"
#include "sivra/ui/popup_widgets.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/settings_view.h"
#include "sivra/ui/style.h"
#include "sivra/ui/widgets.h"

#include "wait_until.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace sivra::ui;
using namespace sivra::services;
using namespace sivra::testing;
using View = Popup::View;

namespace {

class PopupTest : public PopupFixture {
protected:
    QString messageLine() const {
        return m_popup->findChild<QLabel*>(QStringLiteral("posterMsg"))->text();
    }
    QPushButton* button(const char* name) const {
        return m_popup->findChild<QPushButton*>(QLatin1String(name));
    }
    int lookupState() const {
        return m_popup->findChild<QStackedWidget*>(QStringLiteral("body"))->currentIndex();
    }
};

// What is painted at each stage, for text that needs no English first and
// for text that does, when the Chinese arrives, fails or is overtaken by a
// newer lookup. The words never wait for the Chinese.
TEST_F(PopupTest, WordsFirstThenTheTranslation) {
    enum class Ending { Answered, Failed, Overtaken };
    struct Case {
        const char* name;
        QString text;
        std::optional<std::string> english; // asked for first when set
        Ending ending;
    };
    const Case cases[] = {
        {"latin answered", QStringLiteral("  Hello, world  "), std::nullopt, Ending::Answered},
        {"latin failed", QStringLiteral("Hello, world"), std::nullopt, Ending::Failed},
        {"latin overtaken", QStringLiteral("Hello, world"), std::nullopt, Ending::Overtaken},
        {"cjk answered", QStringLiteral("你好，世界"), "Hello, world", Ending::Answered},
        {"cjk failed", QStringLiteral("你好，世界"), "Hello, world", Ending::Failed},
        {"cjk overtaken", QStringLiteral("你好，世界"), "Hello, world", Ending::Overtaken},
    };
    for (const auto& c : cases) {
        m_speaker.spoken.clear();
        m_popup->lookUpSelection(c.text);
        if (c.english) {
            EXPECT_TRUE(m_popup->busy()) << c.name << ": busy until the English arrives";
            EXPECT_EQ(lookupState(), 0) << c.name;
            EXPECT_TRUE(m_speaker.spoken.isEmpty()) << c.name;
            m_translation.answer(*c.english);
        }
        // The words, their IPA and the pending line, before any Chinese.
        EXPECT_FALSE(m_popup->busy()) << c.name;
        EXPECT_EQ(lookupState(), 2) << c.name;
        ASSERT_TRUE(m_popup->result()) << c.name;
        EXPECT_EQ(m_popup->result()->englishText, "Hello, world") << c.name;
        EXPECT_EQ(m_popup->result()->words.size(), 2u) << c.name;
        EXPECT_EQ(m_popup->result()->words[0].phonetic, "/həˈloʊ/") << c.name;
        EXPECT_TRUE(m_popup->translationPending()) << c.name;
        EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("翻译中…")) << c.name;
        EXPECT_FALSE(m_popup->resultView()->translationIsError()) << c.name;
        EXPECT_TRUE(m_speaker.spoken.isEmpty()) << c.name << ": not before the words are painted";
        EXPECT_TRUE(waitUntil([&] { return !m_speaker.spoken.isEmpty(); }, 5000)) << c.name;
        EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("Hello, world")})
            << c.name << ": auto-speak follows the words' first paint";
        ASSERT_EQ(m_translation.pending.size(), 1u) << c.name;
        EXPECT_EQ(m_translation.pending.front().target, "Simplified Chinese");

        switch (c.ending) {
        case Ending::Answered:
            m_translation.answer("你好，世界");
            EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("你好，世界"));
            EXPECT_FALSE(m_popup->resultView()->translationIsError()) << c.name;
            EXPECT_EQ(m_popup->result()->translation, "你好，世界") << c.name;
            break;
        case Ending::Failed:
            m_translation.answer(std::nullopt);
            EXPECT_EQ(m_popup->resultView()->translationLine(),
                      QStringLiteral("翻译暂不可用（检查网络）"));
            EXPECT_TRUE(m_popup->resultView()->translationIsError()) << c.name;
            break;
        case Ending::Overtaken:
            m_popup->lookUpSelection(QStringLiteral("Goodbye"));
            EXPECT_TRUE(waitUntil([&] { return m_speaker.spoken.size() == 2; }, 5000));
            m_translation.answer("你好，世界"); // the older lookup's Chinese: dropped
            EXPECT_EQ(m_popup->result()->englishText, "Goodbye") << c.name;
            EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("翻译中…"));
            m_translation.answer("再见");
            EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("再见"));
            break;
        }
        EXPECT_FALSE(m_popup->translationPending()) << c.name;
        EXPECT_EQ(m_speaker.spoken.size(), c.ending == Ending::Overtaken ? 2 : 1)
            << c.name << ": the translation does not speak again";
        EXPECT_TRUE(m_translation.pending.empty()) << c.name;
    }
}

// A long text's first screen is drawn at once and the rest follows from a
// pool thread: spoken once, copied only whole, done only when both the words
// and the Chinese are in, and a newer lookup is never replaced by the rest of
// an older one.
TEST_F(PopupTest, ALongTextShowsItsFirstScreenAtOnce) {
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += QStringLiteral("word%1 hello ").arg(i % 50);
    const std::size_t total = std::size_t(text.count(u' '));
    m_popup->lookUpSelection(text);
    ASSERT_TRUE(m_popup->result());
    const std::size_t first = m_popup->result()->words.size();
    EXPECT_GT(first, 100u);
    EXPECT_LT(first, total) << "only the first screen so far";
    EXPECT_FALSE(m_popup->busy());
    m_popup->copyResult();
    EXPECT_TRUE(m_copied.isEmpty()) << "the phonetics are copied whole or not at all";
    ASSERT_EQ(m_translation.pending.size(), 1u) << "the Chinese is asked for meanwhile";
    m_translation.answer("译文");
    EXPECT_TRUE(m_popup->translationPending()) << "done only with all the words";

    ASSERT_TRUE(
        sivra::testing::waitUntil([&] { return m_popup->result()->words.size() == total; }, 10000));
    EXPECT_FALSE(m_popup->translationPending());
    EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("译文"));
    EXPECT_TRUE(waitUntil([&] { return !m_speaker.spoken.isEmpty(); }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(m_speaker.spoken.size(), 1) << "spoken once";
    m_popup->copyResult();
    EXPECT_EQ(m_copied.size(), 1);

    // Overtaken while the rest is annotated: the newer lookup stays.
    m_popup->lookUpSelection(text);
    m_popup->lookUpSelection(QStringLiteral("Goodbye"));
    ASSERT_TRUE(sivra::testing::waitUntil([&] { return !m_popup->annotating(); }, 10000));
    QApplication::processEvents(); // the older rest arrives
    ASSERT_TRUE(m_popup->result());
    EXPECT_EQ(m_popup->result()->englishText, "Goodbye");
    EXPECT_EQ(m_popup->result()->words.size(), 1u);
}

// The favorite button says whether the current text is stored, also after
// it was removed in 我的收藏, and one click does what it says.
TEST_F(PopupTest, FavoriteButtonFollowsTheFavoritesView) {
    lookUp(QStringLiteral("Hello"), "你好");
    m_popup->toggleFavorite();
    ASSERT_TRUE(m_popup->isFavorite());
    m_popup->openFavorites();
    ASSERT_EQ(m_popup->favorites().size(), 1);
    button("favDel")->click();
    button("navBtn")->click();
    EXPECT_FALSE(m_popup->isFavorite()) << "the button says ☆ 收藏 again";
    m_popup->toggleFavorite();
    EXPECT_TRUE(FavoritesModel(m_store).contains(QStringLiteral("Hello")))
        << "one click saves it again";
    EXPECT_TRUE(m_popup->isFavorite());

    // Removed elsewhere in the program: the click still does what the list
    // says.
    ASSERT_TRUE(m_favorites->remove(QStringLiteral("Hello")));
    m_popup->toggleFavorite();
    EXPECT_TRUE(FavoritesModel(m_store).contains(QStringLiteral("Hello")));
}

// Nothing jumps: a message floats above the action bar without moving it,
// the title bar has one height in every view, and the recorder button
// keeps its width while recording.
TEST_F(PopupTest, NoLayoutJumps) {
    lookUp(QStringLiteral("Hello"), "你好");
    auto* bar = m_popup->findChild<QWidget*>(QStringLiteral("actions"));
    auto* titleBar = m_popup->findChild<QWidget*>(QStringLiteral("titlebar"));
    ASSERT_TRUE(bar && titleBar);
    QApplication::processEvents();
    const QRect barBefore = bar->geometry();
    m_popup->showMessage(QStringLiteral("a message long enough to wrap over two lines of the card, "
                                        "and then some more words to be sure of it"));
    QApplication::processEvents();
    EXPECT_EQ(bar->geometry(), barBefore) << "the message did not lift the bar";
    auto* message = m_popup->findChild<QLabel*>(QStringLiteral("posterMsg"));
    ASSERT_TRUE(message && message->isVisible());
    EXPECT_EQ(message->geometry().bottom() + 1, barBefore.top()) << "it sits right above the bar";
    EXPECT_LE(message->width(), m_popup->width());

    const int lookupHeight = titleBar->height();
    m_popup->openSettings();
    QApplication::processEvents();
    EXPECT_EQ(titleBar->height(), lookupHeight) << "settings";
    const int idleWidth = button("setBtn")->width();
    button("setBtn")->click();
    QApplication::processEvents();
    EXPECT_EQ(button("setBtn")->width(), idleWidth) << "the recorder kept its width";
    m_popup->openFavorites();
    QApplication::processEvents();
    EXPECT_EQ(titleBar->height(), lookupHeight) << "favorites";
}

// The translation line says which step failed and why, read from the
// result's typed failure: the Chinese step's cause alone; the English step's
// named as such, with the source shown as it is, no words, no Chinese asked
// for and nothing read aloud.
TEST_F(PopupTest, EachFailedStepIsSaidFromTheResult) {
    using Kind = sivra::engine::TranslationFailureKind;
    using Failure = sivra::engine::TranslationFailure;
    const std::tuple<Failure, const char*> causes[] = {
        {{Kind::HttpStatus, "HTTP status 500", 500}, "翻译服务出错（HTTP 500）"},
        {{Kind::NoTranslation}, "翻译服务的回答里没有译文"},
        {{Kind::BadAddress, "TRANSLATE_BASE_URL must be an https URL"}, "翻译服务的设置有误"},
        {{Kind::MissingField, "app id"}, "翻译服务缺少密钥或设置"},
        {{Kind::KeyringUnreachable}, "系统密钥环无法访问，读不到翻译服务的密钥"},
        {{Kind::Tls, "TLS: certificate expired"}, "无法安全连接翻译服务"},
        {{Kind::Unreachable, "Connection refused"}, "无法连接翻译服务（检查网络）"},
        {{Kind::QuotaUsed, "40001"}, "免费额度或余额已用完"},
        {{Kind::ServiceSaid, "Invalid Access Limit"}, "翻译服务说：Invalid Access Limit"},
        // A service's known code is a cause in Chinese, the code in brackets.
        {{Kind::UnsupportedLanguage, "INVALID_TO_PARAM", 0, "58001"},
         "翻译服务不支持这两种语言之间的翻译（58001）"},
        {{Kind::BadKey, "Invalid Sign", 0, "54001"}, "密钥或签名不对，请检查后重试（54001）"},
        {{Kind::ServiceSaid, "69999 NEW_THING", 0, "69999"}, "翻译服务说：69999 NEW_THING"},
        {{Kind::NotSetUp}, "未设置翻译服务"},
        {{Kind::Other}, "翻译暂不可用（检查网络）"},
    };
    for (const auto& [failure, cause] : causes) {
        lookUp(QStringLiteral("Hello"), failure);
        EXPECT_EQ(m_popup->resultView()->translationLine().toStdString(), cause);
        // No service yet is a first run's state, said quietly, not a fault.
        EXPECT_EQ(m_popup->resultView()->translationIsError(), failure.kind != Kind::NotSetUp)
            << cause;
        ASSERT_TRUE(m_popup->result()->translationFailure);
        EXPECT_EQ(*m_popup->result()->translationFailure, failure);

        m_speaker.spoken.clear();
        m_popup->lookUpSelection(QStringLiteral("今天天气很好"));
        ASSERT_EQ(m_translation.pending.size(), 1u);
        EXPECT_EQ(m_translation.pending.front().target, "English");
        m_translation.answer(failure);
        EXPECT_TRUE(m_translation.pending.empty()) << cause << ": no Chinese for Chinese text";
        EXPECT_EQ(m_popup->resultView()->translationLine().toStdString(),
                  std::string("译成英文失败：") + cause);
        EXPECT_TRUE(m_popup->resultView()->translationIsError());
        EXPECT_EQ(m_popup->resultView()->fromLine(), QStringLiteral("今天天气很好"));
        EXPECT_TRUE(m_popup->result()->words.empty()) << cause;
        EXPECT_FALSE(m_popup->result()->translation) << cause;
        QApplication::processEvents();
        EXPECT_TRUE(m_speaker.spoken.isEmpty()) << cause << ": nothing English to read";
    }
}

// After a failure another try may mend, the state line offers 重试, which
// asks for the same text again; a failure only the user can mend offers none.
TEST_F(PopupTest, AFailedTranslationOffersRetry) {
    using Kind = sivra::engine::TranslationFailureKind;
    auto* stateLine = m_popup->findChild<QLabel*>(QStringLiteral("stateLine"));
    ASSERT_TRUE(stateLine);
    const std::pair<Kind, bool> cases[] = {
        {Kind::TimedOut, true}, {Kind::Unreachable, true}, {Kind::ServiceDown, true},
        {Kind::BadKey, false},  {Kind::QuotaUsed, false},  {Kind::UnsupportedLanguage, false},
    };
    for (const auto& [kind, offered] : cases) {
        lookUp(QStringLiteral("Hello"), sivra::engine::TranslationFailure{kind});
        EXPECT_EQ(stateLine->isVisibleTo(m_popup) &&
                      stateLine->text().contains(QStringLiteral("重试")),
                  offered)
            << int(kind);
    }
    lookUp(QStringLiteral("Good night"), sivra::engine::TranslationFailure{Kind::TimedOut});
    QTest::mouseClick(stateLine, Qt::LeftButton);
    ASSERT_EQ(m_translation.pending.size(), 1u) << "the same text asked for again";
    EXPECT_FALSE(stateLine->isVisibleTo(m_popup)) << "no 重试 while it is asked";
    m_translation.answer("晚安");
    EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("晚安"));
    EXPECT_FALSE(stateLine->isVisibleTo(m_popup));
}

// With no service set up, the way to set one up stays on the popup: in the
// empty view, then in a line of its own under every result, whatever
// passing notices come and go, until a service is saved; then the result on
// screen is translated again without leaving the page.
TEST_F(PopupTest, TheSetUpLinkStaysUntilAServiceIsSaved) {
    m_notSetUp = true;
    createPopup();
    auto* stateLine = m_popup->findChild<QLabel*>(QStringLiteral("stateLine"));
    ASSERT_TRUE(stateLine);
    EXPECT_TRUE(stateLine->isHidden()) << "the empty view holds its own link";
    lookUp(QStringLiteral("Hello"),
           sivra::engine::TranslationFailure{sivra::engine::TranslationFailureKind::NotSetUp});
    EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("未设置翻译服务"));
    const auto linkShown = [&] {
        return stateLine->isVisibleTo(m_popup) &&
               stateLine->text().contains(QStringLiteral("设置翻译服务 ›"));
    };
    EXPECT_TRUE(linkShown());
    m_speaker.outcome(SpeechFailure::NoAudio);
    m_popup->showMessage(QStringLiteral("已复制"));
    EXPECT_TRUE(linkShown()) << "a passing notice has a line of its own";
    EXPECT_FALSE(m_popup->findChild<QLabel*>(QStringLiteral("posterMsg"))
                     ->geometry()
                     .intersects(stateLine->geometry()));
    m_clock.advance(3000);
    EXPECT_TRUE(linkShown()) << "3 s later";
    m_popup->openSettings();
    EXPECT_FALSE(stateLine->isVisibleTo(m_popup)) << "only under a result";
    m_popup->setView(View::Lookup);
    EXPECT_TRUE(linkShown());

    // The link opens the page; saving there puts the state away and asks
    // for the result's Chinese again, on the page still.
    Q_EMIT stateLine->linkActivated(QStringLiteral("services"));
    EXPECT_EQ(m_popup->view(), View::TranslationServices);
    m_popup->translationSetUp();
    EXPECT_EQ(m_popup->view(), View::TranslationServices);
    EXPECT_TRUE(m_popup->stateLine().text.isEmpty());
    ASSERT_EQ(m_translation.pending.size(), 1u);
    EXPECT_EQ(m_translation.pending.front().text, "Hello");
    m_translation.answer("你好");
    EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("你好"));
    EXPECT_EQ(m_popup->view(), View::TranslationServices);
}

// A keyring that does not answer is a lasting state too, named as such.
TEST_F(PopupTest, AKeyringThatDoesNotAnswerIsSaidAndLeadsToThePage) {
    lookUp(QStringLiteral("Hello"), sivra::engine::TranslationFailure{
                                        sivra::engine::TranslationFailureKind::KeyringUnreachable});
    EXPECT_TRUE(m_popup->stateLine().text.contains(QStringLiteral("系统密钥环没有响应")));
    lookUp(QStringLiteral("Hello"), "你好");
    EXPECT_TRUE(m_popup->stateLine().text.isEmpty()) << "an answer ends it";
}

// Tooltips are drawn in the popup's colours, in both appearances, not in
// the default yellow.
TEST_F(PopupTest, TooltipsTakeThePalette) {
    for (bool dark : {false, true}) {
        m_popup->applyAppearance(dark, true);
        QPushButton* speak = nullptr;
        for (QPushButton* b : m_popup->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("🔊 发音"))
                speak = b;
        ASSERT_TRUE(speak);
        QToolTip::showText(speak->mapToGlobal(QPoint(5, 5)), speak->toolTip(), speak);
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        ASSERT_TRUE(tip) << dark;
        const QImage image = tip->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2).rgb(), Style::current().bg.rgb())
            << (dark ? "dark" : "light");
        QToolTip::hideText();
    }
}

// Wherever the UI names the hotkey it names the one in force: the empty
// state's key cap, and (through hotkeyChanged) the tray's tooltip.
TEST_F(PopupTest, TheHotkeyInForceIsNamed) {
    QStringList& told = m_toldHotkeys;
    saveSettings(m_store, {false, QStringLiteral("Alt+Space")});
    told.clear();
    createPopup();
    auto keyCap = [&] { return m_popup->findChild<QLabel*>(QStringLiteral("kbd"))->text(); };
    EXPECT_EQ(keyCap(), QStringLiteral("Alt+Space"));
    EXPECT_EQ(told, QStringList{QStringLiteral("Alt+Space")});

    m_popup->openSettings();
    button("setBtn")->click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::AltModifier, 72, 0, 0);
    QApplication::sendEvent(m_window.get(), &press);
    ASSERT_EQ(m_hotkeys.requests.size(), 1u) << "the recorded one; start-up registered the stored";
    m_hotkeys.answerLast(std::nullopt);
    EXPECT_EQ(keyCap(), QStringLiteral("Alt+F6"));
    EXPECT_EQ(told.last(), QStringLiteral("Alt+F6"));
}

TEST_F(PopupTest, APosterWithoutAResultSaysWhy) {
    m_popup->makePoster();
    EXPECT_EQ(m_popup->message(), QStringLiteral("先划词查询，再生成海报"));
}

// While the Chinese is pending, copying takes what is there; a favorite
// (which keeps the translation) and a poster wait for it.
TEST_F(PopupTest, ActionsWhileTheTranslationIsPending) {
    m_popup->lookUpSelection(QStringLiteral("Hello"));
    ASSERT_TRUE(m_popup->translationPending());
    m_popup->copyResult();
    EXPECT_EQ(m_copied, QStringList{QStringLiteral("Hello\n/həˈloʊ/")});
    QPushButton* favorite = nullptr;
    for (QPushButton* b : m_popup->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("☆ 收藏"))
            favorite = b;
    ASSERT_TRUE(favorite);
    EXPECT_FALSE(favorite->isEnabled());
    m_popup->toggleFavorite();
    EXPECT_FALSE(FavoritesModel(m_store).contains(QStringLiteral("Hello")));
    m_popup->makePoster();
    EXPECT_EQ(m_popup->message(), QStringLiteral("翻译完成后再生成海报"));
    m_translation.answer("你好");
    EXPECT_TRUE(favorite->isEnabled());
    m_popup->toggleFavorite();
    ASSERT_EQ(loadFavorites(m_store).size(), 1);
    EXPECT_EQ(loadFavorites(m_store).front().translation, QStringLiteral("你好"));
}

TEST_F(PopupTest, TranslatedTextShowsItsSource) {
    m_popup->lookUpSelection(QStringLiteral("你好"));
    m_translation.answer("Hello");
    m_translation.answer("你好");
    EXPECT_EQ(m_popup->resultView()->fromLine(), QStringLiteral("译自：你好"));
}

TEST_F(PopupTest, EmptyOrMissingTranslationShowsTheErrorLine) {
    const std::pair<sivra::engine::Translation, QString> cases[] = {
        {sivra::engine::Translation(""), QStringLiteral("翻译服务的回答里没有译文")},
        {sivra::engine::Translation(), QStringLiteral("翻译暂不可用（检查网络）")}};
    for (const auto& [chinese, line] : cases) {
        lookUp(QStringLiteral("Hello"), chinese);
        EXPECT_TRUE(m_popup->resultView()->translationIsError());
        EXPECT_EQ(m_popup->resultView()->translationLine(), line);
    }
}

TEST_F(PopupTest, BlankSelectionChangesNothing) {
    m_popup->openSettings();
    m_popup->showMessage(QStringLiteral("still here"));
    for (const QString& text : {QStringLiteral(" \n\t\u3000\uFEFF"), QString()})
        m_popup->lookUpSelection(text);
    EXPECT_EQ(m_popup->view(), View::Settings);
    EXPECT_EQ(m_popup->message(), QStringLiteral("still here"));
    EXPECT_FALSE(m_popup->busy());
    EXPECT_TRUE(m_translation.pending.empty());
}

TEST_F(PopupTest, SelectionSwitchesBackToTheLookupView) {
    for (View from : {View::Favorites, View::Settings}) {
        m_popup->setView(from);
        lookUp(QStringLiteral("word"), "词");
        EXPECT_EQ(m_popup->view(), View::Lookup);
        EXPECT_TRUE(button("close")->isVisible());
        EXPECT_FALSE(button("navBtn")->isVisible());
    }
}

TEST_F(PopupTest, ClickingAWordSpeaksItsCleanForm) {
    lookUp(QStringLiteral("Hello, 2024 world \u2014"), "x");
    m_speaker.spoken.clear();
    auto* view = m_popup->resultView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(0).center());
    EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("hello")});
    // A number says the words its IPA shows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(1).center());
    EXPECT_EQ(m_speaker.spoken.value(1), QStringLiteral("twenty twenty-four"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(3).center());
    EXPECT_EQ(m_speaker.spoken.size(), 2) << "a token without IPA is not clickable";
}

// A message lasts its own time: the timer of one shown before it does not
// take it away early.
TEST_F(PopupTest, AMessageLastsItsOwnTimeWhateverCameBefore) {
    m_popup->showMessage(QStringLiteral("first"));
    EXPECT_TRUE(m_popup->findChild<QLabel*>(QStringLiteral("posterMsg"))->isVisible());
    m_clock.advance(2000);
    m_popup->showMessage(QStringLiteral("second"));
    EXPECT_EQ(messageLine(), QStringLiteral("second"));
    m_clock.advance(600); // the first message's timer ends now
    EXPECT_EQ(m_popup->message(), QStringLiteral("second"));
    m_clock.advance(2000); // the second's own
    EXPECT_EQ(m_popup->message(), QString());
    EXPECT_FALSE(m_popup->findChild<QLabel*>(QStringLiteral("posterMsg"))->isVisible());
}

TEST_F(PopupTest, LookupClearsTheMessageAtOnce) {
    m_popup->showMessage(QStringLiteral("old news"));
    m_popup->lookUpSelection(QStringLiteral("fresh"));
    EXPECT_EQ(m_popup->message(), QString());
}

TEST_F(PopupTest, OverlappingLookupsShowTheNewest) {
    bool firstDone = false;
    m_popup->runLookup(QStringLiteral("你好"), [&] { firstDone = true; }); // waits for English
    m_popup->lookUpSelection(QStringLiteral("Goodbye"));                   // waits for Chinese
    ASSERT_EQ(m_translation.pending.size(), 2u);
    EXPECT_FALSE(m_popup->busy()) << "the newest lookup's words are shown";
    m_translation.answer("Hello"); // first lookup's English; its words are not shown
    EXPECT_EQ(m_popup->result()->englishText, "Goodbye");
    EXPECT_TRUE(m_popup->translationPending());
    m_translation.answer("再见"); // the newest lookup ends
    EXPECT_FALSE(m_popup->busy());
    EXPECT_EQ(m_popup->result()->englishText, "Goodbye");
    const int spoken = int(m_speaker.spoken.size());
    m_translation.answer("你好"); // the older lookup ends last: dropped
    EXPECT_EQ(m_popup->result()->englishText, "Goodbye");
    EXPECT_EQ(int(m_speaker.spoken.size()), spoken) << "the dropped result is not spoken";
    EXPECT_TRUE(firstDone) << "its caller still completes";
}

TEST_F(PopupTest, AutoSpeakFollowsTheStoredSetting) {
    ASSERT_TRUE(m_settings->update({false, kDefaultHotkey}));
    lookUp(QStringLiteral("quiet"), "安静");
    EXPECT_TRUE(m_speaker.spoken.isEmpty());
}

// Warming up while idle is seen nowhere: no result, no request, nothing
// spoken, the hint still on show; the first lookup then draws its own words.
// The speech helper is started ahead only for auto-speak.
TEST_F(PopupTest, WarmingUpChangesNothingTheUserSees) {
    for (const bool autoSpeak : {true, false}) {
        SCOPED_TRACE(autoSpeak ? "auto-speak" : "quiet");
        ASSERT_TRUE(m_settings->update({autoSpeak, kDefaultHotkey}));
        createPopup();
        m_speaker.prepared = 0;
        auto* hint = m_popup->findChild<QLabel*>(QStringLiteral("kbd"));
        ASSERT_TRUE(hint && hint->isVisible());

        m_popup->warmUp();
        EXPECT_FALSE(m_popup->result());
        EXPECT_FALSE(m_popup->resultView()->isVisible());
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(m_translation.pending.empty());
        EXPECT_TRUE(m_speaker.spoken.isEmpty());
        EXPECT_EQ(m_speaker.prepared, autoSpeak ? 1 : 0);

        lookUp(QStringLiteral("quiet"), "安静");
        ASSERT_TRUE(m_popup->result());
        EXPECT_EQ(m_popup->result()->englishText, "quiet");
        EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("安静"));

        // Warm already: a later call leaves the result as it is.
        m_popup->warmUp();
        EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("安静"));
        EXPECT_EQ(m_speaker.prepared, autoSpeak ? 1 : 0);
    }
}

TEST_F(PopupTest, EscapeHidesTheWindowUnlessRecording) {
    m_popup->openSettings();
    button("setBtn")->click();
    ASSERT_TRUE(m_popup->recording());
    QTest::keyClick(m_window.get(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(m_popup->recording());
    EXPECT_TRUE(m_window->isVisible()) << "Escape only ended the recording";
    EXPECT_TRUE(m_hotkeys.requests.empty());

    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(PopupTest, CloseButtonHidesTheWindow) {
    button("close")->click();
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(PopupTest, DoubleClickOnTheTitleBarTogglesMaximised) {
    auto* bar = m_popup->findChild<TitleBar*>(QStringLiteral("titlebar"));
    ASSERT_TRUE(bar);
    const QPoint empty(bar->width() / 2, bar->height() / 2); // between brand and button
    ASSERT_EQ(bar->childAt(empty), nullptr);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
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

// The popup names the stored hotkey but never registers one: start-up does,
// once, before the popup exists.
TEST_F(PopupTest, TheStoredHotkeyIsShownNotRegistered) {
    struct Case {
        const char* stored;
        QString shown;
    };
    const Case cases[] = {
        {R"({"autoSpeak":true,"hotkey":"Alt+Space"})", QStringLiteral("Alt+Space")},
        {R"({"hotkey":""})", kDefaultHotkey},
        {R"({"hotkey":"CmdOrCtrl+Shift+D"})", kDefaultHotkey},
        {"not json", kDefaultHotkey},
    };
    for (const auto& c : cases) {
        m_store.set(kSettingsKey, QString::fromUtf8(c.stored));
        m_toldHotkeys.clear();
        createPopup();
        EXPECT_TRUE(m_hotkeys.requests.empty()) << c.stored;
        EXPECT_EQ(m_popup->settings().hotkey, c.shown) << c.stored;
        EXPECT_EQ(m_toldHotkeys, QStringList{c.shown}) << c.stored;
    }
}

TEST_F(PopupTest, LaunchAtLoginStateIsReadAtStartAndSwitched) {
    ASSERT_EQ(m_launch.enable(), std::nullopt);
    createPopup();
    EXPECT_TRUE(m_popup->launchAtLogin());
    m_popup->openSettings();
    auto switches = m_popup->findChildren<ToggleSwitch*>(QStringLiteral("toggle"));
    ASSERT_EQ(switches.size(), 2);
    switches[1]->click();
    EXPECT_FALSE(m_popup->launchAtLogin());
    EXPECT_FALSE(m_launch.isEnabled());

    m_launch.failure = QStringLiteral("read-only");
    switches[1]->click();
    EXPECT_FALSE(m_popup->launchAtLogin());
    EXPECT_EQ(m_popup->message(), QStringLiteral("设置开机自启失败"));
}

TEST_F(PopupTest, AutoSpeakSwitchSavesTheSetting) {
    m_popup->openSettings();
    auto* autoSpeak = m_popup->findChildren<ToggleSwitch*>(QStringLiteral("toggle")).at(0);
    EXPECT_TRUE(autoSpeak->isChecked());
    autoSpeak->click();
    EXPECT_FALSE(m_popup->settings().autoSpeak);
    EXPECT_EQ(
        m_store.get(kSettingsKey),
        QStringLiteral(
            R"({"autoSpeak":false,"hotkey":"CmdOrCtrl+Shift+D","voice":"rms","speechRate":0.95,"keepHistory":true,"historyLimit":10000,"regionHotkey":"","ipaAccent":"us"})"));
}

// The settings list scrolls: a wheel over a drop-down scrolls it and leaves
// the voice and the rate as they were.
TEST_F(PopupTest, AWheelOverTheSettingsDropDownsChangesNothing) {
    m_popup->openSettings();
    const auto boxes = m_popup->findChildren<QComboBox*>(QStringLiteral("setCombo"));
    ASSERT_EQ(boxes.size(), 3); // the voice, the rate, 音标
    for (QComboBox* box : boxes) {
        const int index = box->currentIndex();
        for (const int delta : {-120, -120}) {
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, {0, delta},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        EXPECT_EQ(box->currentIndex(), index);
    }
    EXPECT_EQ(m_popup->settings().voice, sivra::services::kDefaultVoice);
    EXPECT_EQ(m_popup->settings().speechRate, sivra::services::kDefaultSpeechRate);
}

// The voice and the rate are chosen in the settings, stored, and used by
// every utterance; 试听 speaks with them.
TEST_F(PopupTest, TheSpeechRowChoosesTheVoiceAndRate) {
    m_popup->openSettings();
    const auto boxes = m_popup->findChildren<QComboBox*>(QStringLiteral("setCombo"));
    ASSERT_EQ(boxes.size(), 3); // the voice, the rate, 音标
    QComboBox* voice = boxes[0];
    QComboBox* rate = boxes[1];
    EXPECT_EQ(voice->currentData().toString(), QStringLiteral("rms")) << "the default voice";
    EXPECT_DOUBLE_EQ(rate->currentData().toDouble(), 0.95);

    const int slt = voice->findData(QStringLiteral("slt"));
    ASSERT_GE(slt, 0);
    voice->setCurrentIndex(slt);
    Q_EMIT voice->activated(slt);
    const int slow = rate->findData(0.8);
    ASSERT_GE(slow, 0);
    rate->setCurrentIndex(slow);
    Q_EMIT rate->activated(slow);
    EXPECT_EQ(m_popup->settings().voice, QStringLiteral("slt"));
    EXPECT_DOUBLE_EQ(m_popup->settings().speechRate, 0.8);

    m_speaker.spoken.clear();
    QPushButton* preview = nullptr;
    for (auto* button : m_popup->findChildren<QPushButton*>(QStringLiteral("setBtn")))
        if (button->text() == QStringLiteral("试听"))
            preview = button;
    ASSERT_TRUE(preview);
    preview->click();
    ASSERT_EQ(m_speaker.spoken.size(), 1);
    EXPECT_EQ(m_speaker.lastOptions.voice, QStringLiteral("slt"));
    EXPECT_DOUBLE_EQ(m_speaker.lastOptions.rate, 0.8);

    // Kept across a start.
    createPopup();
    EXPECT_EQ(m_popup->settings().voice, QStringLiteral("slt"));
    EXPECT_DOUBLE_EQ(m_popup->settings().speechRate, 0.8);
}

// When nothing can be heard the speak button and the words say why, and the
// first failure of a run says it once in the message line; speech that
// works again clears the tooltips.
TEST_F(PopupTest, SpeechThatCannotBeHeardIsSaidEachTimeItIsAskedFor) {
    struct Case {
        SpeechFailure failure;
        QString cause;
    };
    const Case cases[] = {
        {SpeechFailure::NoSpeechService, QStringLiteral("未找到语音服务")},
        {SpeechFailure::NotAnswering, QStringLiteral("未找到语音服务")},
        {SpeechFailure::HelperCrashed, QStringLiteral("未找到语音服务")},
        {SpeechFailure::HelperMissing, QStringLiteral("未找到语音服务")},
        {SpeechFailure::NoAudio, QStringLiteral("没有可用的声音输出")},
        {SpeechFailure::NoVoice, QStringLiteral("未找到所选语音，请在设置中换一个")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(speechFailureText(c.failure), c.cause);

    lookUp(QStringLiteral("Hello"), "你好");
    ASSERT_TRUE(m_speaker.outcome);
    QPushButton* speakButton = nullptr;
    for (auto* button : m_popup->findChildren<QPushButton*>(QStringLiteral("act")))
        if (button->text() == QStringLiteral("🔊 发音"))
            speakButton = button;
    ASSERT_TRUE(speakButton);
    m_speaker.outcome(SpeechFailure::NoSpeechService);
    EXPECT_EQ(speakButton->toolTip(), QStringLiteral("未找到语音服务"));
    EXPECT_EQ(m_popup->resultView()->wordToolTip(),
              QStringLiteral("点击查看释义 · 未找到语音服务"));
    EXPECT_EQ(m_popup->message(), QStringLiteral("无法朗读：未找到语音服务"));

    m_clock.advance(10000);
    lookUp(QStringLiteral("Again"), "再次");
    ASSERT_TRUE(
        waitUntil([&] { return m_speaker.spoken.contains(QStringLiteral("Again")); }, 5000));
    m_speaker.outcome(SpeechFailure::NoAudio);
    EXPECT_TRUE(m_popup->message().isEmpty()) << "auto-speak says it once a run";
    EXPECT_EQ(speakButton->toolTip(), QStringLiteral("没有可用的声音输出"));

    // Each time the user asks for sound, the failure is said again.
    for (int asked = 0; asked < 2; ++asked) {
        m_clock.advance(10000);
        EXPECT_TRUE(m_popup->message().isEmpty());
        speakButton->click();
        m_speaker.outcome(SpeechFailure::NoAudio);
        EXPECT_EQ(m_popup->message(), QStringLiteral("无法朗读：没有可用的声音输出")) << asked;
    }

    // A helper stopped for not answering is said to be restarted.
    m_clock.advance(10000);
    m_speaker.outcome(SpeechFailure::NotAnswering);
    EXPECT_EQ(m_popup->message(), QStringLiteral("朗读没有响应，已重启"));

    m_speaker.outcome(std::nullopt);
    EXPECT_EQ(speakButton->toolTip(), QStringLiteral("朗读整句"));
    EXPECT_EQ(m_popup->resultView()->wordToolTip(), QStringLiteral("点击查看释义并朗读"));
}

TEST_F(PopupTest, FavoritesToggleListSpeakAndDelete) {
    lookUp(QStringLiteral("Hello"), "你好");
    m_popup->toggleFavorite();
    EXPECT_TRUE(m_popup->isFavorite());
    EXPECT_EQ(m_store.get(kFavoritesKey),
              QStringLiteral(R"([{"text":"Hello","translation":"你好","at":1700000000000}])"));

    m_popup->openFavorites();
    EXPECT_EQ(m_popup->view(), View::Favorites);
    auto rows = m_popup->findChildren<QWidget*>(QStringLiteral("favRow"));
    ASSERT_EQ(rows.size(), 1);
    m_speaker.spoken.clear();
    auto* main = rows[0]->findChild<QWidget*>(QStringLiteral("favMain"));
    QTest::mouseClick(main, Qt::LeftButton);
    EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("Hello")});

    rows[0]->findChild<QPushButton*>(QStringLiteral("favDel"))->click();
    EXPECT_TRUE(m_popup->favorites().isEmpty());
    QLabel* emptyHint = nullptr;
    for (auto* label : m_popup->findChildren<QLabel*>(QStringLiteral("hint"))) {
        if (label->text().startsWith(QStringLiteral("还没有收藏")))
            emptyHint = label;
    }
    ASSERT_TRUE(emptyHint);
    EXPECT_TRUE(emptyHint->isVisible()) << "the empty hint shows at once";
    QApplication::processEvents();
    EXPECT_TRUE(m_popup->findChildren<QWidget*>(QStringLiteral("favRow")).isEmpty());

    // A later lookup of the same text finds no entry; toggling twice removes it.
    lookUp(QStringLiteral("Hello"), "你好");
    EXPECT_FALSE(m_popup->isFavorite());
    m_popup->toggleFavorite();
    m_popup->toggleFavorite();
    EXPECT_FALSE(FavoritesModel(m_store).contains(QStringLiteral("Hello")));
}

// A long favourite takes two lines until 展开; the view counts its entries;
// 删除 can be undone, back at the entry's place; an entry made from Chinese
// input shows the Chinese it came from.
TEST_F(PopupTest, FavoritesShowTwoLinesACountUndoAndTheSource) {
    QString long400;
    for (int i = 0; i < 400; ++i)
        long400 += QStringLiteral("word%1 ").arg(i);
    long400 = long400.trimmed();
    FavoritesModel model(m_store);
    ASSERT_TRUE(model.add({QStringLiteral("older"), QStringLiteral("旧"), 1}));
    const QString longChinese = QStringLiteral("这是一句很长的中文翻译。").repeated(40);
    ASSERT_TRUE(model.add({long400, longChinese, 2}));
    ASSERT_TRUE(model.add({QStringLiteral("Hello, world"), QStringLiteral("你好，世界"), 3,
                           QStringLiteral("你好，世界")}));
    createPopup();
    m_popup->openFavorites();
    QApplication::processEvents();

    bool counted = false;
    for (auto* label : m_popup->findChildren<QLabel*>(QStringLiteral("favTr")))
        counted = counted || label->text() == QStringLiteral("共 3 条");
    EXPECT_TRUE(counted);
    const auto texts = m_popup->findChildren<QLabel*>(QStringLiteral("favText"));
    ASSERT_EQ(texts.size(), 3);
    QLabel* longLabel = texts[1];
    EXPECT_TRUE(longLabel->text().endsWith(QStringLiteral("…")));
    EXPECT_LT(longLabel->text().size(), 200) << "two lines, not 400 words";
    EXPECT_LE(longLabel->heightForWidth(300), 3 * longLabel->fontMetrics().lineSpacing());
    QPushButton* more = nullptr;
    for (auto* button : m_popup->findChildren<QPushButton*>(QStringLiteral("favMore")))
        if (button->text() == QStringLiteral("展开"))
            more = button;
    ASSERT_TRUE(more);
    QLabel* longTranslation = nullptr;
    for (auto* label : m_popup->findChildren<QLabel*>(QStringLiteral("favTr")))
        if (label->text().startsWith(QStringLiteral("这是一句")))
            longTranslation = label;
    ASSERT_TRUE(longTranslation);
    EXPECT_NE(longTranslation->text(), longChinese) << "two lines until 展开";
    more->click();
    EXPECT_EQ(longLabel->text(), long400);
    EXPECT_EQ(longTranslation->text(), longChinese) << "展开 opens the Chinese too";
    EXPECT_EQ(texts[0]->parentWidget()->toolTip(), QStringLiteral("点击朗读"));

    bool source = false;
    for (auto* label : m_popup->findChildren<QLabel*>(QStringLiteral("favTr")))
        source = source || label->text() == QStringLiteral("原文：你好，世界");
    EXPECT_TRUE(source);

    auto rows = m_popup->findChildren<QWidget*>(QStringLiteral("favRow"));
    ASSERT_EQ(rows.size(), 3);
    const int firstTop = rows[0]->mapTo(m_popup, QPoint()).y();
    rows[1]->findChild<QPushButton*>(QStringLiteral("favDel"))->click();
    QApplication::processEvents();
    EXPECT_EQ(m_popup->favorites().size(), 2);
    rows = m_popup->findChildren<QWidget*>(QStringLiteral("favRow"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0]->mapTo(m_popup, QPoint()).y(), firstTop)
        << "the undo banner moves no row under the pointer";
    QPushButton* undo = nullptr;
    for (auto* button : m_popup->findChildren<QPushButton*>(QStringLiteral("favUndoBtn")))
        if (button->text() == QStringLiteral("撤销"))
            undo = button;
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isVisibleTo(m_popup));
    undo->click();
    const QList<Favorite> back = loadFavorites(m_store);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[1].text, long400) << "back at its place";
    EXPECT_EQ(back[0].source, QStringLiteral("你好，世界"));
}

// A lookup translated into English first keeps the selected text with the
// favourite.
TEST_F(PopupTest, AFavoriteFromChineseKeepsItsSource) {
    m_popup->lookUpSelection(QStringLiteral("你好，世界"));
    m_translation.answer("Hello, world");
    m_translation.answer("你好，世界");
    m_popup->toggleFavorite();
    const QList<Favorite> stored = loadFavorites(m_store);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].text, QStringLiteral("Hello, world"));
    EXPECT_EQ(stored[0].source, QStringLiteral("你好，世界"));
    EXPECT_TRUE(m_store.get(kFavoritesKey)->contains(QStringLiteral(R"("source":"你好，世界")")));
}

// The 翻译服务 row names the service in use, and follows a save.
TEST_F(PopupTest, TheServicesRowNamesTheServiceInUse) {
    m_popup->openSettings();
    ASSERT_TRUE(m_popup->settingsViewIfMade());
    EXPECT_TRUE(
        m_popup->settingsViewIfMade()->serviceHint().startsWith(QStringLiteral("尚未选择")));
    m_setup.m_current.provider = sivra::services::TranslateProvider::MyMemory;
    m_popup->translationSetUp();
    EXPECT_EQ(m_popup->settingsViewIfMade()->serviceHint(),
              QStringLiteral("正在使用：") +
                  sivra::services::serviceInfo(sivra::services::TranslateProvider::MyMemory).name);
}

TEST_F(PopupTest, RecorderSendsTheCombinationAndSavesItWhenAccepted) {
    m_popup->openSettings();
    button("setBtn")->click();
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("按下新组合…"));

    // A letter alone and a modifier alone keep the recording going; the
    // modifiers held show as they are pressed and let go.
    QTest::keyClick(m_window.get(), Qt::Key_K);
    // As X11 reports them: a press without, a release with its own modifier.
    auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(m_window.get(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+…"));
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+Alt+…"));
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+…"));
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("按下新组合…"));
    EXPECT_TRUE(m_hotkeys.requests.empty());
    EXPECT_TRUE(m_popup->recording());

    // The X key code of the K position (evdev 37 + 8).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 45, 0, 0);
    QApplication::sendEvent(m_window.get(), &press);
    ASSERT_EQ(m_hotkeys.requests.size(), 1u);
    EXPECT_EQ(m_hotkeys.requests[0].accelerator, QStringLiteral("CmdOrCtrl+Shift+K"));
    m_hotkeys.answerLast(std::nullopt);
    EXPECT_FALSE(m_popup->recording());
    EXPECT_EQ(m_popup->settings().hotkey, QStringLiteral("CmdOrCtrl+Shift+K"));
    EXPECT_EQ(loadSettings(m_store).hotkey, QStringLiteral("CmdOrCtrl+Shift+K"));
    EXPECT_EQ(m_popup->message(), QStringLiteral("热键已更新：Ctrl+Shift+K"));
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+Shift+K"));
}

// The recorder is armed only while the settings view shows it: every way of
// leaving puts it down, and a key pressed afterwards changes nothing.
TEST_F(PopupTest, LeavingSettingsDisarmsTheRecorder) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"back", [&] { button("navBtn")->click(); }},
        {"a lookup", [&] { m_popup->lookUpSelection(QStringLiteral("Hello")); }},
        {"hiding",
         [&] {
             m_window->hide();
             m_window->show();
         }},
        {"favorites", [&] { m_popup->openFavorites(); }},
    };
    for (const auto& c : cases) {
        m_hotkeys.requests.clear();
        m_popup->openSettings();
        button("setBtn")->click();
        ASSERT_TRUE(m_popup->recording()) << c.name;
        c.leave();
        EXPECT_FALSE(m_popup->recording()) << c.name;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::AltModifier, 75, 0, 0);
        QApplication::sendEvent(m_window.get(), &press);
        EXPECT_TRUE(m_hotkeys.requests.empty()) << c.name << ": the key became the hotkey";
        m_translation.pending.clear();
    }
    // Back in the settings the button shows the hotkey, not the recording.
    m_popup->openSettings();
    EXPECT_EQ(button("setBtn")->text(), QStringLiteral("Ctrl+Shift+D"));
}

// Taken globally, the everyday editing shortcuts would stop working in
// every other program: refused with a message, and the recorder waits on.
TEST_F(PopupTest, EditingShortcutsAreRefusedAsTheHotkey) {
    m_popup->openSettings();
    button("setBtn")->click();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 code; // X key code of the position
    };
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
        EXPECT_TRUE(m_hotkeys.requests.empty()) << k.code;
        EXPECT_TRUE(m_popup->message().contains(QStringLiteral("常用编辑快捷键"))) << k.code;
        EXPECT_TRUE(m_popup->recording());
    }
    // Ctrl+Shift+D and Alt+C are fine.
    QKeyEvent accepted(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, 54, 0, 0);
    QApplication::sendEvent(m_window.get(), &accepted);
    ASSERT_EQ(m_hotkeys.requests.size(), 1u);
    EXPECT_EQ(m_hotkeys.requests[0].accelerator, QStringLiteral("Alt+C"));
}

TEST_F(PopupTest, RefusedCombinationKeepsTheOldHotkey) {
    m_popup->openSettings();
    button("setBtn")->click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier, 63 + 8, 0, 0);
    QApplication::sendEvent(m_window.get(), &press);
    ASSERT_EQ(m_hotkeys.requests.size(), 1u);
    m_hotkeys.answerLast(QStringLiteral("taken"));
    EXPECT_FALSE(m_popup->recording());
    EXPECT_EQ(m_popup->settings().hotkey, kDefaultHotkey);
    EXPECT_FALSE(m_store.get(kSettingsKey).has_value());
    EXPECT_EQ(m_popup->message(), QStringLiteral("该热键不可用，换一个"));
}

// A new hotkey the settings cannot keep is taken back: the key in force is
// the one the next start will register.
TEST_F(PopupTest, AHotkeyThatCannotBeSavedIsTakenBack) {
    m_store.failWrites = true;
    m_popup->openSettings();
    button("setBtn")->click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier, 63 + 8, 0, 0);
    QApplication::sendEvent(m_window.get(), &press);
    ASSERT_EQ(m_hotkeys.requests.size(), 1u);
    m_hotkeys.answerLast(std::nullopt);
    ASSERT_EQ(m_hotkeys.requests.size(), 2u);
    EXPECT_EQ(m_hotkeys.requests[1].accelerator, kDefaultHotkey);
    EXPECT_EQ(m_popup->settings().hotkey, kDefaultHotkey);
    EXPECT_EQ(m_toldHotkeys.last(), kDefaultHotkey);
    EXPECT_EQ(m_popup->message(), QStringLiteral("设置未保存：设置文件无法读取或写入"));
}

TEST_F(PopupTest, WithoutTranslationTheEmptyViewLeadsToThePage) {
    m_notSetUp = true;
    createPopup();
    QLabel* link = nullptr;
    for (auto* label : m_popup->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("设置翻译服务 ›")) && label->isVisibleTo(m_popup))
            link = label;
    ASSERT_TRUE(link);
    Q_EMIT link->linkActivated(QStringLiteral("services"));
    EXPECT_EQ(m_popup->view(), View::TranslationServices);
}

} // namespace

namespace {

// Invisible format characters reorder or hide what is drawn ("\u202Elive"
// drawn as "evil"): the popup draws the text without them and keeps them
// in what it stores and copies.
// A valid but huge answer is drawn as its beginning and "…": the popup
// lays out kilobytes, not megabytes or millions of lines, and copies it
// whole.
TEST_F(PopupTest, AHugeTranslationIsDrawnAsItsBeginning) {
    std::string lines;
    for (int i = 0; i < 2000000; ++i)
        lines += "\n";
    std::string chinese;
    for (int i = 0; i < 1000000; ++i)
        chinese += "长";
    for (const std::string& translation : {lines, chinese}) {
        lookUp(QStringLiteral("Hello"), translation);
        const QString line = m_popup->resultView()->translationLine();
        EXPECT_LT(line.size(), 40000);
        EXPECT_LE(line.count(QLatin1Char('\n')), 200);
        EXPECT_TRUE(line.endsWith(QStringLiteral("…")));
        EXPECT_EQ(m_popup->result()->translation, translation) << "stored whole";
    }
    m_popup->copyResult();
    ASSERT_FALSE(m_copied.isEmpty());
    EXPECT_GT(m_copied.last().size(), 1000000) << "copied whole";
}

TEST_F(PopupTest, FormatCharactersAreNotDrawn) {
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf8("\u202Elive"), QStringLiteral("live")},
        {QString::fromUtf8("a\u2066b\u2069c\u200Fd\u061Ce\uFEFF"), QStringLiteral("abcde")},
        {QString::fromUtf8("👩\u200D💻 ok"), QString::fromUtf8("👩\u200D💻 ok")}, // joiners stay
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(shownText(text), shown) << text.toStdString();

    lookUp(QString::fromUtf8("\u202Elive"), "\u202E现场");
    EXPECT_EQ(m_popup->resultView()->translationLine(), QStringLiteral("现场"));
    EXPECT_EQ(m_popup->result()->translation, "\u202E现场") << "stored as given";
    m_popup->copyResult();
    ASSERT_FALSE(m_copied.isEmpty());
    EXPECT_TRUE(m_copied.last().contains(QChar(0x202E))) << "copied as given";
}

} // namespace
