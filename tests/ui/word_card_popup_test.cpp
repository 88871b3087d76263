// The word card in a popup with every outside part faked: a click or Enter
// on a word opens it with the word's senses and sentence, Escape returns,
// ☆ keeps the word with its sentence, and what a service says of the word
// comes later without holding the card.

#include "popup_fixture.h"

#include "sivra/engine/transcription.h"
#include "sivra/ui/lookup_view.h"
#include "sivra/ui/result_view.h"
#include "sivra/ui/word_card_controller.h"
#include "sivra/ui/word_card_view.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

using namespace sivra;
using sivra::testing::PopupFixture;

// A service that answers when the test says so, or never.
class FakeWordSenses : public ui::WordSensesSource {
public:
    QString name() const override { return QStringLiteral("有道智云"); }
    bool hasDictionary() const override { return dictionary; }
    void sensesOf(const QString& word, Done done) override {
        asked << word;
        pending.push_back(std::move(done));
    }
    void answer(std::size_t at, const ui::ServiceSenses& senses) { pending.at(at)(senses); }

    bool dictionary = false;
    QStringList asked;
    std::vector<Done> pending;
};

class WordCardPopupTest : public PopupFixture {
protected:
    void SetUp() override {}
    void start(bool dictionary = false) {
        m_senses.dictionary = dictionary;
        createPopupWith(&m_senses);
    }
    void createPopupWith(ui::WordSensesSource* senses) {
        m_wordSenses = senses;
        createPopup();
    }
    ui::LookupView& view() { return *m_popup->lookupView(); }
    ui::WordCardView& card() {
        ui::WordCardView* shown = view().shownCard();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    void clickWord(int cell) {
        auto* result = m_popup->resultView();
        QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, result->cellRect(cell).center());
    }
    QPushButton* cardButton(const QString& text) {
        for (auto* b : view().shownCard()->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisibleTo(view().shownCard()))
                return b;
        return nullptr;
    }
    FakeWordSenses m_senses;
};

TEST_F(WordCardPopupTest, AClickOnAWordOpensItsCardAndEscapeReturns) {
    start();
    lookUp(QStringLiteral("The children ran home. It was late."), "孩子们跑回家了。天晚了。");
    m_speaker.spoken.clear();
    clickWord(2); // "ran"
    ASSERT_TRUE(view().cardOpen());
    const auto& content = *card().content();
    EXPECT_EQ(content.picked.word, QStringLiteral("ran"));
    EXPECT_EQ(content.picked.sentence, QStringLiteral("The children ran home."));
    EXPECT_EQ(content.picked.sentence.mid(content.picked.start, content.picked.length),
              QStringLiteral("ran"));
    ASSERT_TRUE(content.card.definition);
    EXPECT_EQ(content.card.definition->headword, "run");
    ASSERT_FALSE(card().senseLines().isEmpty());
    EXPECT_TRUE(card().senseLines().first().startsWith(QStringLiteral("v. ")));
    EXPECT_LE(card().senseLines().join(QStringLiteral("；")).count(QStringLiteral("；")) + 1,
              ui::WordCardView::kShownSenses + int(card().senseLines().size()) - 1);
    // The click still says the word.
    EXPECT_EQ(m_speaker.spoken, QStringList{QStringLiteral("ran")});
    // The text was two sentences: the card has no translation of its own.
    EXPECT_TRUE(content.sentenceTranslation.isEmpty());

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_popup,
                    Qt::Key_Escape);
    EXPECT_FALSE(view().cardOpen());
    EXPECT_TRUE(m_window->isVisible()) << "Escape closed the card, not the popup";
}

TEST_F(WordCardPopupTest, EnterOnTheFocusedWordOpensItsCard) {
    start();
    lookUp(QStringLiteral("Cats sleep."), "猫睡觉。");
    auto* result = m_popup->resultView();
    // Reached by Tab (the test's window need not be active to say so).
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(result, &tabbedIn);
    EXPECT_EQ(result->focusedCell(), 0);
    QTest::keyClick(result, Qt::Key_Right);
    EXPECT_EQ(result->focusedCell(), 1);
    QTest::keyClick(result, Qt::Key_Return);
    ASSERT_TRUE(view().cardOpen());
    EXPECT_EQ(card().content()->picked.word, QStringLiteral("sleep"));
    // One sentence alone: its translation is the result's.
    EXPECT_EQ(card().content()->sentenceTranslation, QStringLiteral("猫睡觉。"));
    cardButton(QStringLiteral("←"))->click();
    EXPECT_FALSE(view().cardOpen());
}

TEST_F(WordCardPopupTest, ASingleWordShowsItsCardUnderTheResult) {
    start();
    lookUp(QStringLiteral("mice"), "老鼠");
    EXPECT_FALSE(view().cardOpen());
    ASSERT_NE(view().shownCard(), nullptr);
    EXPECT_EQ(card().content()->card.definition->headword, "mouse");
    EXPECT_FALSE(card().senseLines().isEmpty());
    // A sentence takes it away again.
    lookUp(QStringLiteral("Two mice ran."), "两只老鼠跑了。");
    EXPECT_EQ(view().shownCard(), nullptr);
}

TEST_F(WordCardPopupTest, TheStarKeepsTheWordWithItsSentence) {
    start();
    lookUp(QStringLiteral("The light was bright."), "灯光很亮。");
    clickWord(1);
    cardButton(QStringLiteral("☆ 收藏单词"))->click();
    EXPECT_TRUE(card().kept());
    ASSERT_EQ(m_popup->favorites().size(), 1);
    const services::Favorite& kept = m_popup->favorites().first();
    EXPECT_EQ(kept.text, QStringLiteral("light"));
    ASSERT_TRUE(kept.word);
    EXPECT_EQ(kept.word->sentence, QStringLiteral("The light was bright."));
    EXPECT_EQ(kept.word->sentenceTranslation, QStringLiteral("灯光很亮。"));
    EXPECT_TRUE(kept.word->ipa.startsWith(u'/'));
    EXPECT_FALSE(kept.translation.isEmpty()) << "the senses are kept with the word";
    // The sentence itself is not a kept text.
    EXPECT_FALSE(m_popup->isFavorite());

    // The same word in another sentence is another entry; the star of the
    // first sentence lets go of its own only.
    lookUp(QStringLiteral("Turn off the light."), "关灯。");
    clickWord(3);
    EXPECT_FALSE(card().kept());
    cardButton(QStringLiteral("☆ 收藏单词"))->click();
    EXPECT_EQ(m_popup->favorites().size(), 2);
    cardButton(QStringLiteral("★ 已收藏"))->click();
    ASSERT_EQ(m_popup->favorites().size(), 1);
    EXPECT_EQ(m_popup->favorites().first().word->sentence, QStringLiteral("The light was bright."));
}

TEST_F(WordCardPopupTest, AWordTheGlossaryLacksOffersTheServicesTranslation) {
    start();
    lookUp(QStringLiteral("The zorblax sang."), "x");
    clickWord(1);
    ASSERT_TRUE(view().cardOpen());
    EXPECT_FALSE(card().content()->card.definition);
    EXPECT_TRUE(m_senses.asked.isEmpty()) << "a service without a dictionary is asked on demand";
    QPushButton* ask = cardButton(QStringLiteral("查看翻译服务的译文"));
    ASSERT_NE(ask, nullptr);
    ask->click();
    EXPECT_EQ(m_senses.asked, QStringList{QStringLiteral("zorblax")});
    EXPECT_EQ(card().serviceText(), QStringLiteral("有道智云：查询中…"));
    m_senses.answer(0, {QStringLiteral("有道智云"), {QStringLiteral("佐布拉克斯")}, {}});
    EXPECT_EQ(card().serviceText(), QStringLiteral("有道智云：佐布拉克斯"));
}

TEST_F(WordCardPopupTest, AServicesDictionaryComesLaterAndAnOldAnswerIsDropped) {
    start(true);
    lookUp(QStringLiteral("Birds fly south."), "鸟儿南飞。");
    clickWord(1);
    // The offline senses are on the card before the service answers.
    EXPECT_FALSE(card().senseLines().isEmpty());
    ASSERT_EQ(m_senses.asked, QStringList{QStringLiteral("fly")});
    // Another word opened before the answer: the old answer is not its.
    cardButton(QStringLiteral("←"))->click();
    clickWord(2);
    ASSERT_EQ(m_senses.asked.size(), 2);
    m_senses.answer(0, {QStringLiteral("有道智云"), {QStringLiteral("v. 飞")}, {}});
    EXPECT_EQ(card().serviceText(), QStringLiteral("有道智云：查询中…"));
    m_senses.answer(1, {QStringLiteral("有道智云"), {}, QStringLiteral("服务没有回答")});
    EXPECT_EQ(card().serviceText(), QStringLiteral("有道智云：服务没有回答"));
}

} // namespace

namespace {

// 音标: the choice reads the result on screen again at once, asks the
// service for nothing, and holds after a restart.
class AccentPopupTest : public sivra::testing::PopupFixture {
protected:
    void TearDown() override {
        sivra::engine::TranscriptionOptions options = sivra::engine::transcriptionOptions();
        options.accent = sivra::engine::Accent::American;
        sivra::engine::setTranscriptionOptions(options);
    }
    QComboBox* accentBox() {
        for (auto* box : m_popup->findChildren<QComboBox*>())
            if (box->accessibleName() == QStringLiteral("音标"))
                return box;
        return nullptr;
    }
    void choose(const QString& accent) {
        m_popup->openSettings();
        QComboBox* box = accentBox();
        ASSERT_NE(box, nullptr);
        const int index = box->findData(accent);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

TEST_F(AccentPopupTest, TheSwitchReadsTheResultAgainAtOnceAndIsKept) {
    lookUp(QStringLiteral("Go home now."), "现在回家。");
    ASSERT_EQ(m_popup->result()->words.front().phonetic, "/ˈɡoʊ/");
    ASSERT_TRUE(m_translation.pending.empty());
    choose(QStringLiteral("uk"));
    ASSERT_TRUE(m_popup->result());
    EXPECT_EQ(m_popup->result()->words.front().phonetic, "/ˈɡəʊ/");
    EXPECT_EQ(m_popup->result()->translation, "现在回家。") << "the translation is kept";
    EXPECT_TRUE(m_translation.pending.empty()) << "nothing is asked of the service";
    EXPECT_EQ(m_settings->settings().ipaAccent, QStringLiteral("uk"));

    // A new start reads the stored choice.
    createPopup();
    lookUp(QStringLiteral("Go home."), "回家。");
    EXPECT_EQ(m_popup->result()->words.front().phonetic, "/ˈɡəʊ/");
    choose(QStringLiteral("us"));
    EXPECT_EQ(m_popup->result()->words.front().phonetic, "/ˈɡoʊ/");
}

TEST_F(AccentPopupTest, AWordsCardShowsBothReadingsTheChosenFirst) {
    choose(QStringLiteral("uk"));
    m_popup->setView(ui::Popup::View::Lookup);
    lookUp(QStringLiteral("water"), "水");
    ui::WordCardView* card = m_popup->lookupView()->shownCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(ui::bothReadings(card->content()->card),
              QStringLiteral("英 /ˈwɔːtə/   美 /ˈwɔːtər/"));
}

} // namespace
