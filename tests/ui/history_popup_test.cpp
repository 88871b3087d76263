// The popup with a real history (SQLite in a temporary folder) and a
// stand-in AnkiConnect.

#include "popup_fixture.h"
#include "stand_in_anki.h"
#include "wait_until.h"

#include "sivra/services/anki.h"
#include "sivra/services/history.h"
#include "sivra/ui/history_view.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace sivra;
using sivra::testing::waitUntil;

class HistoryPopupTest : public sivra::testing::PopupFixture {
protected:
    void SetUp() override {
        m_historyStore = std::make_unique<services::History>(m_folder.filePath("h.sqlite"));
        m_ankiClient = std::make_unique<services::AnkiConnect>(QUrl(m_standIn.url()));
        m_ankiClient->setTimeouts(300, 300);
        m_history = m_historyStore.get();
        m_anki = m_ankiClient.get();
        // Comes after the two pointers are set, because the popup takes them when it is created; a
        // test that changes one has to create the popup again.
        createPopup();
    }

    // What the history file holds now, once every change asked for is made.
    services::HistoryPage stored(const QString& search = {}) {
        // The callback writes to this local variable, so the function must wait for it before
        // returning. If no answer comes, the test is marked as failed and the caller gets an empty
        // page.
        std::optional<services::HistoryPage> page;
        m_history->page(search, 0, -1, [&](const services::HistoryPage& p) { page = p; });
        EXPECT_TRUE(waitUntil([&] { return page.has_value(); }));
        return page.value_or(services::HistoryPage{});
    }

    // Opens the history and returns its view once the entries are loaded. Reading the rows earlier
    // could find a list that is still empty.
    ui::HistoryView* openedHistory() {
        m_popup->openHistory();
        auto* view = m_popup->historyViewIfMade();
        EXPECT_TRUE(view);
        EXPECT_TRUE(waitUntil([&] { return view && !view->loading(); }));
        return view;
    }

    // Collects the rows afresh at each call, by object name and in the order the view holds them,
    // so a test calls it after a load or a search has ended.
    QList<QWidget*> rows(ui::HistoryView* view) {
        QList<QWidget*> shown;
        for (QWidget* row : view->findChildren<QWidget*>(QStringLiteral("favRow")))
            if (row->parentWidget())
                shown << row;
        return shown;
    }

    QString lastMessage() const { return m_popup->message(); }

    // Members are destroyed in reverse order, so the history and the Anki client go first, then
    // the server, and the folder with the database file last.
    QTemporaryDir m_folder;
    sivra::testing::StandInAnki m_standIn;
    std::unique_ptr<services::History> m_historyStore;
    std::unique_ptr<services::AnkiConnect> m_ankiClient;
};

TEST_F(HistoryPopupTest, EachLookupIsRecordedWithItsReadingAndTranslation) {
    lookUp(QStringLiteral("  Good morning  "), "早上好");
    lookUp(QStringLiteral("Read the book"),
           engine::TranslationFailure{engine::TranslationFailureKind::TimedOut});
    // A text that could not be put into English is kept as selected, with
    // no reading, so it can be looked up again.
    m_popup->lookUpSelection(QStringLiteral("你好"));
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer(engine::TranslationFailure{engine::TranslationFailureKind::Unreachable});

    const services::HistoryPage page = stored();
    ASSERT_EQ(page.total, 3);
    const services::HistoryEntry& chinese = page.entries[0];
    EXPECT_EQ(chinese.text, QStringLiteral("你好"));
    EXPECT_EQ(chinese.englishText, QString());
    EXPECT_EQ(chinese.ipa, QString());
    const services::HistoryEntry& failed = page.entries[1];
    EXPECT_EQ(failed.text, QStringLiteral("Read the book"));
    EXPECT_EQ(failed.translation, QString()) << "nothing to keep from a failed translation";
    const services::HistoryEntry& good = page.entries[2];
    EXPECT_EQ(good.text, QStringLiteral("Good morning")) << "trimmed as the lookup trims it";
    EXPECT_EQ(good.translation, QStringLiteral("早上好"));
    EXPECT_EQ(good.service, QStringLiteral("mymemory"));
    EXPECT_EQ(good.ipa.count(QLatin1Char(' ')), 1) << good.ipa.toStdString();
    EXPECT_EQ(good.lastAt, 1700000000000);
}

// A lookup that failed later keeps what an earlier one found, and an entry
// with no English is looked up again when opened.
TEST_F(HistoryPopupTest, AFailedLookupKeepsWhatAnEarlierOneFound) {
    m_popup->lookUpSelection(QStringLiteral("猫"));
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer("cat");
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer("猫");
    m_popup->lookUpSelection(QStringLiteral("猫"));
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer(engine::TranslationFailure{engine::TranslationFailureKind::TimedOut});
    const services::HistoryEntry entry = stored().entries.value(0);
    EXPECT_EQ(entry.englishText, QStringLiteral("cat"));
    EXPECT_EQ(entry.translation, QStringLiteral("猫"));
    EXPECT_EQ(entry.count, 2);

    m_popup->lookUpSelection(QStringLiteral("狗"));
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer(engine::TranslationFailure{engine::TranslationFailureKind::TimedOut});
    ui::HistoryView* view = openedHistory();
    ASSERT_EQ(rows(view).size(), 2);
    QWidget* main = rows(view)[0]->findChild<QWidget*>(QStringLiteral("histMain"));
    ASSERT_TRUE(main);
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(m_translation.pending.size(), 1u) << "opened by looking it up again";
}

TEST_F(HistoryPopupTest, AnEntryOpensAgainWithoutTheNetworkAndIsNotCountedAgain) {
    m_popup->lookUpSelection(QStringLiteral("猫在睡觉"));
    ASSERT_EQ(m_translation.pending.size(), 1u);
    // The first answer is the English; the request that then becomes pending translates it back
    // into Chinese.
    m_translation.answer("The cat is sleeping");
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer("猫在睡觉");
    // A second entry gives the search below something to filter out, and puts another result in
    // the popup before the old one is opened.
    lookUp(QStringLiteral("Something else"), "别的");

    ui::HistoryView* view = openedHistory();
    EXPECT_EQ(view->total(), 2);
    view->search(QStringLiteral("cat"));
    // The search loads its rows asynchronously; before that ends, the rows may be those of the
    // full list.
    ASSERT_TRUE(waitUntil([&] { return !view->loading(); }));
    ASSERT_EQ(rows(view).size(), 1);
    QWidget* main = rows(view)[0]->findChild<QWidget*>(QStringLiteral("histMain"));
    ASSERT_TRUE(main);
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(10, 10));

    EXPECT_EQ(m_popup->view(), ui::Popup::View::Lookup);
    // A fake request left pending here would mean that opening an entry had asked the translation
    // service again.
    EXPECT_TRUE(m_translation.pending.empty()) << "the stored result needs no service";
    ASSERT_TRUE(m_popup->result());
    EXPECT_EQ(m_popup->result()->englishText, "The cat is sleeping");
    EXPECT_EQ(m_popup->result()->translation, std::optional<std::string>("猫在睡觉"));
    // The Chinese that was first selected is restored as well, not just the English made from it.
    EXPECT_EQ(m_popup->result()->translatedFrom, std::optional<std::string>("猫在睡觉"));
    EXPECT_EQ(stored(QStringLiteral("cat")).entries.value(0).count, 1)
        << "opening is not looking up";
}

// A search typed into a scrolled list used to be answered twice: the jump
// back to the top asked for "the next page" of the old list as well.
TEST_F(HistoryPopupTest, ASearchInAScrolledListShowsEachMatchOnce) {
    for (const char* text :
         {"apple pie", "blue sky", "cold rain", "dark night", "early bird", "fresh bread"})
        lookUp(QString::fromUtf8(text), "译文");
    ui::HistoryView* view = openedHistory();
    ASSERT_EQ(view->total(), 6);
    m_popup->show();
    auto* bar = view->findChild<QScrollArea*>(QStringLiteral("body"))->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return !view->loading(); }));

    view->search(QStringLiteral("cold"));
    ASSERT_TRUE(waitUntil([&] { return !view->loading(); }));
    QTest::qWait(100); // any second answer would have come by now
    EXPECT_EQ(view->total(), 1);
    EXPECT_EQ(rows(view).size(), 1);
}

// The English becomes the favorite's text, and the selected Chinese is kept twice: once as the
// translation and once as the source it came from.
TEST_F(HistoryPopupTest, TheStarKeepsAnEntryAsAFavoriteWithItsSource) {
    m_popup->lookUpSelection(QStringLiteral("猫"));
    m_translation.answer("Cat");
    m_translation.answer("猫");
    ui::HistoryView* view = openedHistory();
    ASSERT_EQ(rows(view).size(), 1);
    auto* star = rows(view)[0]->findChild<QPushButton*>(QStringLiteral("histStar"));
    ASSERT_TRUE(star);
    EXPECT_EQ(star->text(), QStringLiteral("☆"));
    star->click();
    // The same button is read again after the click, so the row has to update in place.
    EXPECT_EQ(star->text(), QStringLiteral("★"));
    ASSERT_EQ(m_popup->favorites().size(), 1);
    EXPECT_EQ(m_popup->favorites()[0],
              (services::Favorite{QStringLiteral("Cat"), QStringLiteral("猫"), 1700000000000,
                                  QStringLiteral("猫")}));
    star->click();
    EXPECT_TRUE(m_popup->favorites().isEmpty());
}

TEST_F(HistoryPopupTest, PausedNothingIsRecordedAndTheViewSaysHowToResume) {
    m_popup->setKeepHistory(false);
    EXPECT_FALSE(m_popup->settings().keepHistory);
    EXPECT_TRUE(
        m_store.get(services::kSettingsKey)->contains(QStringLiteral("\"keepHistory\":false")));
    EXPECT_EQ(m_toldKeeping.value(0), false) << "the tray's item follows";
    lookUp(QStringLiteral("private words"), "私人");
    EXPECT_EQ(stored().total, 0);
    EXPECT_FALSE(QFile::exists(m_folder.filePath("h.sqlite")));
    // The popup says, quietly and while the pause lasts, that this lookup
    // was not kept; the line resumes.
    auto* stateLine = m_popup->findChild<QLabel*>(QStringLiteral("stateLine"));
    ASSERT_TRUE(stateLine);
    EXPECT_TRUE(stateLine->isVisibleTo(m_popup));
    EXPECT_TRUE(stateLine->text().contains(QStringLiteral("这次查询没有保存")));
    m_clock.advance(10000);
    EXPECT_TRUE(stateLine->isVisibleTo(m_popup)) << "no passing notice";
    QTest::mouseClick(stateLine, Qt::LeftButton);
    EXPECT_TRUE(m_popup->settings().keepHistory);
    EXPECT_FALSE(stateLine->isVisibleTo(m_popup));
    m_popup->setKeepHistory(false);

    ui::HistoryView* view = openedHistory();
    auto* paused = view->findChild<QLabel*>(QStringLiteral("histPaused"));
    ASSERT_TRUE(paused);
    EXPECT_TRUE(paused->isVisible());
    Q_EMIT paused->linkActivated(QStringLiteral("resume"));
    EXPECT_TRUE(m_popup->settings().keepHistory);
    EXPECT_FALSE(paused->isVisible());
    lookUp(QStringLiteral("public words"), "公开");
    EXPECT_EQ(stored().total, 1);
}

TEST_F(HistoryPopupTest, DeletedEntriesComeBackWithUndoAndClearingAsksFirst) {
    lookUp(QStringLiteral("one"), "一");
    lookUp(QStringLiteral("two"), "二");
    ui::HistoryView* view = openedHistory();
    ASSERT_EQ(rows(view).size(), 2);
    // Row 0 is the newest entry, "two".
    rows(view)[0]->findChild<QPushButton*>(QStringLiteral("favDel"))->click();
    // Deleting is asynchronous, so the test waits for both the offer to undo and the new total.
    ASSERT_TRUE(waitUntil([&] { return view->undoOffered() && view->total() == 1; }));
    EXPECT_EQ(stored().total, 1);
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("撤销"))
            button->click();
    ASSERT_TRUE(waitUntil([&] { return view->total() == 2; }));
    // The entry returns to its old place at the top, which shows that its time was kept.
    EXPECT_EQ(stored().entries.value(0).text, QStringLiteral("two"));

    // Several tools share this object name, so the text picks out the one that clears.
    for (QPushButton* button : view->findChildren<QPushButton*>(QStringLiteral("histTool")))
        if (button->text() == QStringLiteral("清空"))
            button->click();
    // The first click on it just opens the question; the entries go when histClearYes is clicked.
    EXPECT_EQ(stored().total, 2) << "nothing is cleared before the user says so";
    auto* confirm = view->findChild<QWidget*>(QStringLiteral("histConfirm"));
    ASSERT_TRUE(confirm && confirm->isVisible());
    // Left and opened again, the view does not keep the question armed.
    m_popup->setView(ui::Popup::View::Lookup);
    // The view is reused when the history is opened again, so an open question would still be
    // there if it were not put away.
    m_popup->openHistory();
    EXPECT_FALSE(confirm->isVisible());
    for (QPushButton* button : view->findChildren<QPushButton*>(QStringLiteral("histTool")))
        if (button->text() == QStringLiteral("清空"))
            button->click();
    view->findChild<QPushButton*>(QStringLiteral("histClearYes"))->click();
    ASSERT_TRUE(waitUntil([&] { return view->total() == 0 && !view->loading(); }));
    EXPECT_EQ(stored().total, 0);
}

TEST_F(HistoryPopupTest, AddToAnkiSaysWhatAnkiDid) {
    lookUp(QStringLiteral("Good morning"), "早上好");
    m_popup->addToAnki();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() != QStringLiteral("正在加入 Anki…"); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("已加入 Anki 的 SIVRA 牌组"));
    ASSERT_EQ(m_standIn.fronts().size(), 1);
    EXPECT_TRUE(m_standIn.fronts().begin()->startsWith(QStringLiteral("Good morning<br>")));

    m_popup->addToAnki();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() != QStringLiteral("正在加入 Anki…"); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("SIVRA 牌组里已有这张卡片"));

    // An Anki that takes the connection and never answers is busy, not
    // closed: the progress stays until the time limit, which is said as such.
    sivra::testing::StandInAnki silent(sivra::testing::StandInAnki::Manner::Silent);
    services::AnkiConnect busy{QUrl(silent.url())};
    busy.setTimeouts(200, 200);
    m_anki = &busy;
    createPopup();
    lookUp(QStringLiteral("Good night"), "晚安");
    m_popup->toggleMenu();
    ASSERT_TRUE(waitUntil([&] { return m_popup->ankiReachable().has_value(); }));
    EXPECT_FALSE(*m_popup->ankiReachable()) << "the menu item says Anki is not there";
    m_popup->addToAnki();
    m_clock.advance(10000); // longer than a passing notice lasts
    EXPECT_EQ(lastMessage(), QStringLiteral("正在加入 Anki…")) << "still waiting for Anki";
    ASSERT_TRUE(waitUntil([&] { return lastMessage() != QStringLiteral("正在加入 Anki…"); }));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Anki 没有及时回答")))
        << lastMessage().toStdString();

    // Nothing listening at all: Anki is not open.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    services::AnkiConnect absent{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))};
    absent.setTimeouts(200, 200);
    m_anki = &absent;
    createPopup();
    lookUp(QStringLiteral("Good night"), "晚安");
    m_popup->addToAnki();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() != QStringLiteral("正在加入 Anki…"); }));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("连不上 Anki")))
        << lastMessage().toStdString();
}

TEST_F(HistoryPopupTest, FavoritesAndHistoryExportAsAnkiFiles) {
    lookUp(QStringLiteral("apple pie"), "苹果派");
    m_popup->toggleFavorite();
    lookUp(QStringLiteral("banana"), "香蕉");
    for (bool fromHistory : {false, true}) {
        const QString path = m_folder.filePath(fromHistory ? "history.txt" : "favorites.txt");
        m_popup->exportToAnki(fromHistory);
        ASSERT_TRUE(m_dialog.pending);
        m_dialog.answer({path});
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 5 + (fromHistory ? 2 : 1)) << fromHistory;
        EXPECT_EQ(lines[4], QStringLiteral("#tags:sivra"));
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("apple pie<br>")));
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\t苹果派")));
        EXPECT_TRUE(waitUntil([&] { return lastMessage().startsWith(QStringLiteral("已导出 ")); }))
            << lastMessage().toStdString();
    }
}

} // namespace

namespace {

TEST_F(HistoryPopupTest, TheFavoritesViewExportsAndCardsWithoutChineseAreCountedOut) {
    lookUp(QStringLiteral("apple pie"), "苹果派");
    m_popup->toggleFavorite();
    lookUp(QStringLiteral("no service today"),
           engine::TranslationFailure{engine::TranslationFailureKind::Unreachable});
    m_popup->openFavorites();
    QPushButton* button = nullptr;
    for (QPushButton* b : m_popup->findChildren<QPushButton*>(QStringLiteral("histTool")))
        if (b->accessibleName() == QStringLiteral("导出到 Anki") && b->isVisible())
            button = b;
    ASSERT_TRUE(button) << "the favorites view has its own export";
    button->click();
    ASSERT_TRUE(m_dialog.pending);
    const QString favorites = m_folder.filePath("favorites.txt");
    m_dialog.answer({favorites});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(favorites); }));

    const QString history = m_folder.filePath("history.txt");
    m_popup->exportToAnki(true);
    ASSERT_TRUE(m_dialog.pending);
    m_dialog.answer({history});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(history); }));
    QFile file(history);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral("no service today"))) << "an empty back is no card";
    const QString said = QStringLiteral("已导出 1 张卡片（1 条没有中文，已跳过）：") + history;
    EXPECT_TRUE(waitUntil([&] { return lastMessage() == said; })) << lastMessage().toStdString();
}

} // namespace

namespace {

// After a delete the next row's 删除 sits under the pointer: the second click
// of a double click deletes nothing; a later click does.
TEST_F(HistoryPopupTest, ADoubleClickOnDeleteDeletesOneEntry) {
    lookUp(QStringLiteral("first entry"), "一");
    lookUp(QStringLiteral("second entry"), "二");
    lookUp(QStringLiteral("third entry"), "三");
    ui::HistoryView* view = openedHistory();
    auto deleteTop = [&] {
        for (QPushButton* b : rows(view)[0]->findChildren<QPushButton*>(QStringLiteral("favDel")))
            b->click();
    };
    deleteTop();
    ASSERT_TRUE(waitUntil([&] { return view->total() == 2 && !view->loading(); }));
    deleteTop(); // the double click's second click
    QTest::qWait(100);
    EXPECT_EQ(stored().total, 2);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    deleteTop();
    ASSERT_TRUE(waitUntil([&] { return stored().total == 1; }));
}

} // namespace

namespace {

// A selection that looks like HTML is drawn as written wherever stored text
// is shown: the history's rows and tooltips, the favorites' rows. As HTML,
// <img src="/dev/zero"> would be read for ever when the view opens.
TEST_F(HistoryPopupTest, StoredTextThatLooksLikeHtmlIsShownAsWritten) {
    const QString hostile =
        QStringLiteral("<img src=\"/dev/zero\"> zero <b>bold</b> <a href=\"x\">link</a>");
    lookUp(hostile, "<i>斜体</i>");
    m_popup->toggleFavorite();
    auto shownAsWritten = [&](QWidget* view) {
        bool sawIt = false;
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (!label->text().contains(QStringLiteral("zero")) &&
                !label->text().contains(QStringLiteral("斜体")))
                continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            sawIt = sawIt || label->text().contains(QStringLiteral("<img src="));
        }
        return sawIt;
    };
    ASSERT_EQ(stored().total, 1);
    ui::HistoryView* history = openedHistory();
    ASSERT_TRUE(waitUntil([&] { return rows(history).size() == 1; }));
    EXPECT_TRUE(shownAsWritten(history)) << "the row shows the tags as typed";
    QWidget* main = rows(history)[0]->findChild<QWidget*>(QStringLiteral("histMain"));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->toolTip().contains(QStringLiteral("&lt;img src=&quot;/dev/zero&quot;&gt;")))
        << main->toolTip().toStdString();

    m_popup->openFavorites();
    QWidget* favorites = nullptr;
    for (QWidget* row : m_popup->findChildren<QWidget*>(QStringLiteral("favRow")))
        if (row->isVisibleTo(m_popup) && row->parentWidget())
            favorites = row->parentWidget();
    ASSERT_TRUE(favorites);
    EXPECT_TRUE(shownAsWritten(favorites));
}

} // namespace

namespace {

// With nothing highlighted the clipboard is read, and may hold a password
// copied long ago: such a lookup is not kept, and the popup says so, until
// the user keeps it with ☆.
TEST_F(HistoryPopupTest, AClipboardLookupIsKeptOnlyWhenTheUserKeepsIt) {
    m_popup->lookUpSelection(QStringLiteral("correct horse battery"), true);
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer("正确的马电池");
    EXPECT_EQ(stored().total, 0);
    auto* stateLine = m_popup->findChild<QLabel*>(QStringLiteral("stateLine"));
    ASSERT_TRUE(stateLine);
    EXPECT_TRUE(stateLine->isVisibleTo(m_popup));
    EXPECT_TRUE(stateLine->text().contains(QStringLiteral("剪贴板")))
        << stateLine->text().toStdString();

    m_popup->toggleFavorite();
    const services::HistoryPage kept = stored();
    ASSERT_EQ(kept.total, 1);
    EXPECT_EQ(kept.entries[0].translation, QStringLiteral("正确的马电池"));

    lookUp(QStringLiteral("highlighted words"), "选中的词");
    EXPECT_EQ(stored().total, 2) << "a highlighted selection is kept as always";
}

// An entry opened from the history was highlighted once and kept: the
// clipboard's lookup shown before it says nothing about it.
TEST_F(HistoryPopupTest, AnEntryOpenedAfterAClipboardLookupIsNotSaidToBeTheClipboards) {
    lookUp(QStringLiteral("kept words"), "保留的词");
    m_popup->lookUpSelection(QStringLiteral("copied long ago"), true);
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer("很久以前复制的");
    ASSERT_TRUE(m_popup->stateLine().text.contains(QStringLiteral("剪贴板")));

    ui::HistoryView* view = openedHistory();
    ASSERT_TRUE(waitUntil([&] { return rows(view).size() == 1; }));
    QWidget* main = rows(view)[0]->findChild<QWidget*>(QStringLiteral("histMain"));
    ASSERT_TRUE(main);
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(10, 10));

    ASSERT_TRUE(m_popup->result());
    EXPECT_EQ(m_popup->result()->englishText, "kept words");
    EXPECT_FALSE(m_popup->stateLine().text.contains(QStringLiteral("剪贴板")))
        << m_popup->stateLine().text.toStdString();
    m_popup->toggleFavorite();
    EXPECT_EQ(stored().total, 1) << "keeping the stored entry records nothing new";
}

} // namespace
