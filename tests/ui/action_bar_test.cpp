// The action bar, its menu, copy, the two imports and the poster, through
// the popup with fake imports, dialog, clipboard and poster output.

#include "popup_fixture.h"

#include "sivra/ui/failure_text.h"
#include "sivra/ui/popup.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <tuple>

using namespace sivra::ui;
using namespace sivra::services;
using namespace sivra::testing;
using View = Popup::View;

namespace {

// Finds buttons by the text they show, so a test that names a label also checks the state behind
// it: the favorite and copy buttons change their text after a click.
class ActionBarTest : public PopupFixture {
protected:
    // Searches the whole popup, menu included, for an exact text and does not ask whether the
    // button is visible. A miss marks the test as failed but does not stop it, and returns null.
    QPushButton* find(const QString& text) const {
        for (auto* button : m_popup->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    void click(const QString& text) {
        // QPushButton::click does nothing on a disabled button, so a click that should work also
        // relies on the button being enabled.
        if (QPushButton* button = find(text))
            button->click();
    }
    // The menu is made when first opened.
    bool menuShown() const {
        // Before the first opening there is no such widget, and the null counts as not shown.
        auto* menu = m_popup->findChild<QWidget*>(QStringLiteral("menu"));
        return menu && menu->isVisible();
    }
    // Answers the last import.
    void answer(const TextOutcome& outcome) { m_importer.answerLast(outcome); }
};

// Starts with a popup that has looked nothing up, then compares it with one that has a result, and
// ends with a fresh popup again to try the poster without one.
TEST_F(ActionBarTest, WithoutAResultOnlyMoreWorks) {
    for (const char* label : {"🔊 发音", "📋 复制", "☆ 收藏"}) {
        EXPECT_FALSE(find(QString::fromUtf8(label))->isEnabled()) << label;
        // Colour emoji ignore the text colour: the whole button fades.
        EXPECT_TRUE(find(QString::fromUtf8(label))->graphicsEffect()) << label;
    }
    EXPECT_TRUE(find(QStringLiteral("⋯ 更多"))->isEnabled());
    EXPECT_EQ(find(QStringLiteral("🔊 发音"))->toolTip(), QStringLiteral("朗读整句"));
    EXPECT_FALSE(find(QStringLiteral("⋯ 更多"))->graphicsEffect());
    lookUp(QStringLiteral("hello"), "你好");
    EXPECT_FALSE(find(QStringLiteral("🔊 发音"))->graphicsEffect()) << "enabled again, unfaded";
    // A new popup has no result, although the old one had just looked up a word. This is what
    // makes the poster item below refuse.
    createPopup();
    click(QStringLiteral("⋯ 更多"));
    EXPECT_TRUE(menuShown());
    click(QStringLiteral("🎨 生成海报"));
    EXPECT_FALSE(menuShown()) << "the poster item closes the menu";
    EXPECT_EQ(m_popup->message(), QStringLiteral("先划词查询，再生成海报"))
        << "and says why nothing came";
    EXPECT_EQ(m_posterOutput.copies, 0);
}

// Chinese text takes two translations, first into English and then back into Chinese, and the bar
// returns between the two.
TEST_F(ActionBarTest, TheBarHidesWhileBusyAndOutsideTheLookupView) {
    auto* bar = m_popup->findChild<QWidget*>(QStringLiteral("actions"));
    EXPECT_TRUE(bar->isVisible());
    m_popup->lookUpSelection(QStringLiteral("你好"));
    EXPECT_FALSE(bar->isVisible()) << "busy until the English arrives";
    // This answer gives the English and leaves a second request pending, which the next answer
    // settles.
    m_translation.answer("hello");
    EXPECT_TRUE(bar->isVisible()) << "the words are shown while the Chinese is pending";
    m_translation.answer("你好");
    EXPECT_TRUE(bar->isVisible());
    m_popup->openSettings();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ActionBarTest, TheMenuClosesOnlyByItsOwnRules) {
    lookUp(QStringLiteral("hello"), "你好");
    click(QStringLiteral("⋯ 更多"));
    ASSERT_TRUE(menuShown());
    click(QStringLiteral("🔊 发音"));
    click(QStringLiteral("☆ 收藏"));
    EXPECT_TRUE(menuShown()) << "other buttons of the bar leave it open";
    click(QStringLiteral("⋯ 更多"));
    EXPECT_FALSE(menuShown()) << "More again closes it";

    click(QStringLiteral("⋯ 更多"));
    m_popup->lookUpSelection(QStringLiteral("next"));
    EXPECT_FALSE(m_popup->menuOpen()) << "a lookup closes it";
    m_translation.answer("下一个");

    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("🔧 设置"));
    EXPECT_EQ(m_popup->view(), View::Settings);
    EXPECT_FALSE(m_popup->menuOpen());
    m_popup->setView(View::Lookup);
    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("⭐ 我的收藏"));
    EXPECT_EQ(m_popup->view(), View::Favorites);
    EXPECT_FALSE(m_popup->menuOpen());
}

TEST_F(ActionBarTest, TheMenuOpensAboveMoreRightAligned) {
    click(QStringLiteral("⋯ 更多"));
    auto* menu = m_popup->findChild<QWidget*>(QStringLiteral("menu"));
    auto* wrap = m_popup->findChild<QWidget*>(QStringLiteral("moreWrap"));
    // The wrapper's corner is mapped into the popup's coordinates, because its own geometry is
    // relative to its parent. The menu's geometry is compared with it directly.
    const QRect anchor(wrap->mapTo(m_popup, QPoint()), wrap->size());
    EXPECT_EQ(menu->geometry().right(), anchor.right());
    // QRect::bottom is the last row inside the rectangle, hence the + 1; the 6 is the gap. A menu
    // at top 100 with height 94 has bottom 193, so the wrapper must start at 200.
    EXPECT_EQ(menu->geometry().bottom() + 1 + 6, anchor.top());
    EXPECT_GE(menu->width(), 150);
}

// The copied lines are the text, its reading and its translation. Only the ends are trimmed:
// without a translation the last line break goes, but a missing reading in the middle leaves an
// empty line.
TEST_F(ActionBarTest, CopyWritesThreeTrimmedLines) {
    struct Case {
        QString text;
        sivra::engine::Translation translation;
        QString copied;
    };
    const Case cases[] = {
        {QStringLiteral("Hello world"), "你好，世界",
         QStringLiteral("Hello world\n/həˈloʊ/ /ˈwɜːrld/\n你好，世界")},
        {QStringLiteral("Hello"), std::nullopt, QStringLiteral("Hello\n/həˈloʊ/")},
        {QStringLiteral("?!"), "问号", QStringLiteral("?!\n\n问号")},
    };
    for (const Case& c : cases) {
        lookUp(c.text, c.translation);
        // Emptied for each case, so the comparison also proves that one click writes to the
        // clipboard once.
        m_copied.clear();
        click(QStringLiteral("📋 复制"));
        EXPECT_EQ(m_copied, QStringList{c.copied});
        // Lets the confirmation end. Until then the button reads 已复制 and the next round would not
        // find it by its usual label.
        m_clock.advance(1200);
    }
}

// A second copy does not extend the confirmation. With clicks at 0 and 800 ms, it is over at 1200
// ms, when the first timer fires, though the second click is only 400 ms old.
TEST_F(ActionBarTest, CopyConfirmationTimersAreNotCancelled) {
    lookUp(QStringLiteral("Hello"), "你好");
    click(QStringLiteral("📋 复制"));
    EXPECT_TRUE(m_popup->justCopied());
    EXPECT_NE(find(QStringLiteral("已复制")), nullptr);
    m_clock.advance(800);
    // The button carries its confirming label now and still takes clicks.
    click(QStringLiteral("已复制"));
    m_clock.advance(400);
    EXPECT_FALSE(m_popup->justCopied()) << "the first timer ends the confirmation";

    // A failed copy must not claim success, and it shows no message either.
    m_clipboardFails = true;
    click(QStringLiteral("📋 复制"));
    EXPECT_FALSE(m_popup->justCopied());
    EXPECT_EQ(m_popup->message(), QString());
}

TEST_F(ActionBarTest, ImportImage) {
    lookUp(QStringLiteral("old"), "旧");
    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("📷 导入图片（OCR）"));
    EXPECT_FALSE(m_popup->menuOpen());
    ASSERT_EQ(m_dialog.opened.size(), 1u);
    EXPECT_EQ(m_dialog.opened[0].first, QStringLiteral("图片"));
    EXPECT_EQ(m_dialog.opened[0].second.join(u','), QStringLiteral("png,jpg,jpeg,webp,bmp,gif"));
    m_dialog.answer({QStringLiteral("/p/shot.png")});
    EXPECT_EQ(m_popup->reading(), QStringLiteral("识别中…"));
    ASSERT_EQ(m_importer.calls.back().kind, FakeImporter::Kind::Image);
    EXPECT_EQ(m_importer.calls.back().path, QStringLiteral("/p/shot.png"));
    answer(TextOutcome::success(QStringLiteral("Good morning")));
    EXPECT_EQ(m_popup->message(), QString());
    ASSERT_EQ(m_translation.pending.size(), 1u);
    m_translation.answer("早上好");
    EXPECT_EQ(m_popup->result()->englishText, "Good morning");
}

// Recognised text takes the selection's 1 MiB cap, cut at white space: a
// 4 MB answer never reaches the lookup whole.
TEST_F(ActionBarTest, ImportedTextTakesTheLookupCap) {
    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("📷 导入图片（OCR）"));
    m_dialog.answer({QStringLiteral("/p/shot.png")});
    QString huge;
    // Each round adds 17 ASCII characters, so characters and bytes are the same count. The loop
    // stops at 4194308, the first multiple of 17 that is not below 4 MiB.
    while (huge.size() < 4 * 1024 * 1024)
        huge += QStringLiteral("recognised words ");
    answer(TextOutcome::success(huge));
    ASSERT_EQ(m_translation.pending.size(), 1u);
    // Copied before the answer, which takes the request off the pending list.
    const std::string sent = m_translation.pending.front().text;
    EXPECT_LE(sent.size(), sivra::engine::kMaxLookupTextBytes);
    // Cutting back to white space loses at most part of a word, and the longest word here has 10
    // letters, so the text must end close to the cap.
    EXPECT_GT(sent.size(), sivra::engine::kMaxLookupTextBytes - 32);
    // A cut inside a word, such as "recogn", would fail here.
    EXPECT_TRUE(sent.ends_with("words") || sent.ends_with("recognised"))
        << sent.substr(sent.size() - 20);
    m_translation.answer("译文");
    // Compared inside EXPECT_TRUE, so a failure does not print two huge strings.
    EXPECT_TRUE(m_popup->result()->englishText == sent);
}

// Import and recognition failures read as a short cause in Chinese after
// the specified prefix; a service's list of messages reads as plain text.
// The cause shown is chosen by the failure's kind, never by its words; a
// service's own messages are shown as plain text.
TEST(ImportFailureCause, SaysWhatHappenedInTheUisLanguage) {
    // Each row is the kind, the detail as reported and the expected cause. For ServiceSaid the
    // detail is JSON: a list is joined with a full-width semicolon and a single string loses its
    // quotes. For Other the detail passes through unchanged.
    const std::tuple<FailureKind, const char*, const char*> cases[] = {
        {FailureKind::Unreachable, "error sending request for url (https://x)", "无法连接识别服务"},
        {FailureKind::BadAddress, "builder error", "识别服务的地址无效"},
        {FailureKind::UnreadableAnswer, "error decoding response body", "识别服务的回答无法读取"},
        {FailureKind::TimedOut, "text recognition took longer than 60 s", "超时"},
        {FailureKind::TooMuchText, "gave more text than 4 MiB", "识别出的文字过多"},
        {FailureKind::NotInstalled, "sivra-ocr missing", "本机未安装文字识别"},
        {FailureKind::NotAnImage, "the file is not an image that can be read", "不是可读取的图片"},
        {FailureKind::NotARegularFile, "not a regular file", "不是普通文件"},
        {FailureKind::TooLarge, "too large (200.0 MiB; at most 20 MiB)", "文件过大"},
        {FailureKind::NotText, "stream did not contain valid UTF-8", "不是文本文件"},
        {FailureKind::NoSuchFile, "No such file or directory (os error 2)", "找不到文件"},
        {FailureKind::NoPermission, "Permission denied (os error 13)", "没有读取权限"},
        {FailureKind::IsAFolder, "Is a directory (os error 21)", "这是文件夹"},
        {FailureKind::LinkLoop, "Too many levels of symbolic links (os error 40)", "链接指向自身"},
        {FailureKind::ServiceSaid, "[\"E101: first\",\"second \\\"q\\\"\"]",
         "E101: first；second \"q\""},
        {FailureKind::ServiceSaid, "\"bad key\"", "bad key"},
        {FailureKind::Other, "Unable to recognise the file type",
         "Unable to recognise the file type"},
        // Words that once chose a cause no longer do.
        {FailureKind::Other, "too large", "too large"},
    };
    // The left side is a std::string, so EXPECT_EQ compares the characters and not the pointers in
    // the table.
    for (const auto& [kind, detail, cause] : cases)
        EXPECT_EQ(importFailureCause({kind, QString::fromUtf8(detail)}).toStdString(), cause)
            << detail;
}

// The wording of a failure follows the menu item and not the importer used: the GIF opened through
// the file item goes to the image import, yet its message starts with 读取失败. Text that is only
// white space counts as nothing found, even though the import succeeded.
TEST_F(ActionBarTest, ImportOutcomes) {
    struct Case {
        QString menuItem;
        QString path;
        FakeImporter::Kind kind;
        TextOutcome answer;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("📷 导入图片（OCR）"), QStringLiteral("/a.png"), FakeImporter::Kind::Image,
         TextOutcome::success(QStringLiteral(" \n\t")), QStringLiteral("没识别到文字")},
        {QStringLiteral("📷 导入图片（OCR）"), QStringLiteral("/a.png"), FakeImporter::Kind::Image,
         TextOutcome::failed(FailureKind::UnreadableAnswer,
                             QStringLiteral("error decoding response body")),
         QStringLiteral("识别失败：识别服务的回答无法读取")},
        {QStringLiteral("📄 导入文件"), QStringLiteral("/n.md"), FakeImporter::Kind::Text,
         TextOutcome::success(QStringLiteral("  \n")), QStringLiteral("文件里没有可用文字")},
        {QStringLiteral("📄 导入文件"), QStringLiteral("/n.txt"), FakeImporter::Kind::Text,
         TextOutcome::failed(FailureKind::NotText,
                             QStringLiteral("stream did not contain valid UTF-8")),
         QStringLiteral("读取失败：不是文本文件")},
        {QStringLiteral("📄 导入文件"), QStringLiteral("/i.gif"), FakeImporter::Kind::Image,
         TextOutcome::failed(FailureKind::ServiceSaid, QStringLiteral("null")),
         QStringLiteral("读取失败：null")},
    };
    // This result must outlive all the cases, because none of them yields text to look up.
    lookUp(QStringLiteral("kept"), "保留");
    for (const Case& c : cases) {
        click(QStringLiteral("⋯ 更多"));
        click(c.menuItem);
        m_dialog.answer({c.path});
        // Checks which import the path was sent to before that import is answered.
        ASSERT_EQ(m_importer.calls.back().kind, c.kind) << c.path.toStdString();
        answer(c.answer);
        EXPECT_EQ(m_popup->message(), c.message);
        EXPECT_EQ(m_popup->result()->englishText, "kept") << "the shown result stays";
        m_clock.advance(2600);
    }
}

TEST_F(ActionBarTest, ImportFileUsesTheImageTestAndIgnoresCancel) {
    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("📄 导入文件"));
    EXPECT_EQ(m_dialog.opened.back().first, QStringLiteral("文本或图片"));
    EXPECT_EQ(m_dialog.opened.back().second.join(u','), QStringLiteral("txt,md,png,jpg,jpeg,webp"));
    const std::size_t calls = m_importer.calls.size();
    m_dialog.answer({});
    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("📄 导入文件"));
    m_dialog.answer({QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
    EXPECT_EQ(m_importer.calls.size(), calls) << "cancel and several paths do nothing";
    EXPECT_EQ(m_popup->message(), QString());

    const std::pair<const char*, bool> paths[] = {{"/x.bmp", true},  {"/x.gif", true},
                                                  {"/X.PNG", true},  {"/x.md", false},
                                                  {"/x.txt", false}, {"/png", false}};
    for (const auto& [path, image] : paths)
        EXPECT_EQ(isImagePath(QString::fromUtf8(path)), image) << path;
    click(QStringLiteral("⋯ 更多"));
    click(QStringLiteral("📄 导入文件"));
    m_dialog.answer({QStringLiteral("/notes.md")});
    EXPECT_EQ(m_popup->reading(), QStringLiteral("读取中…"));
    answer(TextOutcome::success(QStringLiteral("hello there\n")));
    m_translation.answer("你好");
    EXPECT_EQ(m_popup->result()->englishText, "hello there");
}

// Saving and copying succeed or fail independently, and the message names just what worked. If the
// file manager cannot be opened, the full path replaces the short file name, so the user can still
// find the poster.
TEST_F(ActionBarTest, PosterOutcomeMessages) {
    struct Case {
        bool saveFails;
        bool copyFails;
        bool revealFails;
        QString message;
    };
    const Case cases[] = {
        {false, false, false,
         QStringLiteral("已存到「下载」：SIVRA-1700000000000.png · 已复制图片")},
        {true, false, false, QStringLiteral("已复制图片")},
        {false, true, false, QStringLiteral("已存到「下载」：SIVRA-1700000000000.png")},
        {true, true, false, QStringLiteral("海报生成失败")},
        {false, false, true,
         QStringLiteral(
             "已复制图片 · 未能打开文件管理器，海报已存到：/downloads/SIVRA-1700000000000.png")},
    };
    lookUp(QStringLiteral("hello"), "你好");
    for (const Case& c : cases) {
        // Set before the click, because the outcome message is expected as soon as the click
        // returns.
        m_posterOutput.saveFails = c.saveFails;
        m_posterOutput.copyFails = c.copyFails;
        m_posterOutput.revealFails = c.revealFails;
        click(QStringLiteral("⋯ 更多"));
        click(QStringLiteral("🎨 生成海报"));
        EXPECT_FALSE(m_popup->menuOpen());
        EXPECT_EQ(m_popup->message(), c.message);
        // The number in the name stays the same from case to case although m_clock moves on
        // between them.
        EXPECT_EQ(m_posterOutput.saved, QStringLiteral("SIVRA-1700000000000.png"));
        // A path to copy stays longer than a passing notice, and can be
        // selected.
        m_clock.advance(kMessageMs);
        // After this time a usual message is gone and the one with a path is still there, so
        // emptiness must be the opposite of revealFails.
        EXPECT_EQ(m_popup->message().isEmpty(), !c.revealFails) << c.message.toStdString();
        // The further wait ends the path message too, so the next case starts without one.
        m_clock.advance(kPathMessageMs);
        EXPECT_TRUE(m_popup->message().isEmpty());
    }
    // Qt's flags are a bit set, so the test asks for this one flag and allows others beside it.
    EXPECT_TRUE(m_popup->findChild<QLabel*>(QStringLiteral("posterMsg"))->textInteractionFlags() &
                Qt::TextSelectableByMouse);
}

TEST_F(ActionBarTest, FavoriteButtonFollowsTheStore) {
    lookUp(QStringLiteral("hello"), "你好");
    click(QStringLiteral("☆ 收藏"));
    // Looked up by its new label, which shows that the click was taken.
    QPushButton* done = find(QStringLiteral("★ 已收藏"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->property("done").toBool());
    EXPECT_EQ(done->toolTip(), QStringLiteral("点击取消收藏"));
    // A new model reads from the same store, so this checks what was saved and not what the popup
    // remembers.
    EXPECT_TRUE(FavoritesModel(m_store).contains(QStringLiteral("hello")));
    click(QStringLiteral("★ 已收藏"));
    EXPECT_FALSE(FavoritesModel(m_store).contains(QStringLiteral("hello")));
}

} // namespace
