// The translation services page with a stand-in for its reach: 保存 saves
// with or without a test and says when what it saved is untested, a failed
// test names its cause in Chinese, what is typed survives leaving the page,
// and the fields follow the chosen service.

#include "popup_fakes.h"

#include "sivra/ui/translation_services_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace sivra;
using services::TranslateProvider;

namespace {

// Wraps a bare kind as a failed test's answer; a successful one is passed as the translated string
// instead.
engine::TranslationFailure failure(engine::TranslationFailureKind kind) {
    return {kind};
}

// Finds hidden buttons too, because findChildren ignores visibility. That lets a test fetch 仍然保存
// before it is offered and check later whether it shows.
QPushButton* button(QWidget& view, const QString& text) {
    for (QPushButton* b : view.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The visible line edits, top to bottom.
QList<QLineEdit*> visibleEdits(QWidget& view) {
    QList<QLineEdit*> edits;
    // Edits are judged relative to the view, so those hidden for the chosen service drop out
    // whether or not the window itself is on the screen.
    for (QLineEdit* e : view.findChildren<QLineEdit*>())
        if (e->isVisibleTo(&view))
            edits.append(e);
    // findChildren follows the object tree, not the layout. Sorting by height, in the view's
    // coordinates as parents may differ, makes edits[0] the topmost field, which the tests rely
    // on.
    std::sort(edits.begin(), edits.end(), [&](QLineEdit* a, QLineEdit* b) {
        return a->mapTo(&view, QPoint()).y() < b->mapTo(&view, QPoint()).y();
    });
    return edits;
}

class ServicesViewTest : public ::testing::Test {
protected:
    // The view is given setup, and its callback raises savedCalls. Members are built in the order
    // of declaration and destroyed in reverse, so both must stay declared above view.
    ServicesViewTest() : view(setup, [this] { ++savedCalls; }) {
        view.resize(440, 296);
        view.show();
        view.showCurrent();
    }
    sivra::testing::FakeTranslationSetup setup;
    int savedCalls = 0;
    ui::TranslationServicesView view;
};

TEST_F(ServicesViewTest, SaveWorksBeforeATestAndSaysWhetherWhatItSavedWasTested) {
    view.choose(TranslateProvider::Baidu);
    QList<QLineEdit*> edits = visibleEdits(view);
    ASSERT_EQ(edits.size(), 2) << "APP ID and 密钥";
    EXPECT_EQ(edits[1]->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edits[0], QStringLiteral("2015063000000001"));
    QTest::keyClicks(edits[1], QStringLiteral("wrong"));
    QPushButton* save = button(view, QStringLiteral("保存"));
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isEnabled()) << "saving first and testing later is allowed";
    EXPECT_FALSE(button(view, QStringLiteral("仍然保存"))) << "one button saves";

    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    ASSERT_EQ(setup.tested.size(), 1u);
    EXPECT_EQ(setup.tested[0].appId, QStringLiteral("2015063000000001"));
    EXPECT_EQ(setup.tested[0].apiKey, QStringLiteral("wrong"));
    EXPECT_EQ(view.statusText(), QStringLiteral("正在测试…"));
    EXPECT_FALSE(save->isEnabled()) << "not while a test runs";
    setup.pendingTest(failure(engine::TranslationFailureKind::BadKey));
    EXPECT_EQ(view.statusText(), QStringLiteral("测试失败：密钥或签名不对，请检查后重试"));
    EXPECT_TRUE(save->isEnabled());

    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(setup.saved.size(), 1u);
    EXPECT_EQ(setup.saved[0].apiKey, QStringLiteral("wrong"));
    EXPECT_TRUE(view.statusText().contains(QStringLiteral("还没有测试成功")))
        << view.statusText().toStdString();

    edits[1]->clear();
    QTest::keyClicks(edits[1], QStringLiteral("right"));
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(std::string("早上好。"));
    EXPECT_EQ(view.statusText(), QStringLiteral("测试成功：早上好。"));
    // Changing what was tested makes the save an untested one again.
    QTest::keyClicks(edits[1], QStringLiteral("x"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(setup.saved.size(), 2u);
    EXPECT_TRUE(view.statusText().contains(QStringLiteral("还没有测试成功")));
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(std::string("早上好。"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(setup.saved.size(), 3u);
    EXPECT_EQ(setup.saved[2].provider, TranslateProvider::Baidu);
    EXPECT_EQ(setup.saved[2].apiKey, QStringLiteral("rightx"));
    EXPECT_EQ(savedCalls, 3);
    EXPECT_TRUE(view.statusText().contains(QStringLiteral("密钥已存入系统密钥环")));
    EXPECT_FALSE(view.statusText().contains(QStringLiteral("还没有测试成功")));
}

// Leaving the page (← 返回) keeps what was typed: it is there again, and
// said to be unsaved, when the page opens; once saved it is no draft.
TEST_F(ServicesViewTest, WhatIsTypedSurvivesLeavingThePage) {
    view.choose(TranslateProvider::Baidu);
    QList<QLineEdit*> edits = visibleEdits(view);
    QTest::keyClicks(edits[0], QStringLiteral("2015063000000001"));
    QTest::keyClicks(edits[1], QStringLiteral("secret"));
    view.hide();
    view.show();
    view.showCurrent();
    EXPECT_EQ(view.typedConfig().provider, TranslateProvider::Baidu);
    EXPECT_EQ(view.typedConfig().appId, QStringLiteral("2015063000000001"));
    EXPECT_EQ(view.typedConfig().apiKey, QStringLiteral("secret"));
    EXPECT_EQ(view.statusText(), QStringLiteral("上次填写的内容还没有保存，点「保存」保存。"));

    QTest::mouseClick(button(view, QStringLiteral("保存")), Qt::LeftButton);
    ASSERT_EQ(setup.saved.size(), 1u);
    view.hide();
    view.show();
    view.showCurrent();
    EXPECT_EQ(view.statusText(), QString()) << "nothing unsaved is left";
}

TEST_F(ServicesViewTest, AFailedTestCanStillBeSaved) {
    view.choose(TranslateProvider::MyMemory);
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(failure(engine::TranslationFailureKind::QuotaUsed));
    EXPECT_EQ(view.statusText(), QStringLiteral("测试失败：免费额度或余额已用完"));
    QTest::mouseClick(button(view, QStringLiteral("保存")), Qt::LeftButton);
    ASSERT_EQ(setup.saved.size(), 1u);
    EXPECT_EQ(setup.saved[0].provider, TranslateProvider::MyMemory);
}

TEST_F(ServicesViewTest, FieldsFollowTheService) {
    struct Case {
        TranslateProvider provider;
        int edits;
    };
    const Case cases[] = {
        {TranslateProvider::MyMemory, 1}, // the optional e-mail
        {TranslateProvider::DeepL, 1},    {TranslateProvider::DeepSeek, 2},
        {TranslateProvider::Tencent, 2},  {TranslateProvider::OpenAi, 3},
        {TranslateProvider::Ollama, 0}, // a list of the installed models
    };
    for (const Case& c : cases) {
        // All the cases share one view, so each choice must also hide the fields of the service
        // before it; a leftover field would make the count too high.
        view.choose(c.provider);
        EXPECT_EQ(visibleEdits(view).size(), c.edits)
            << services::providerId(c.provider).toStdString();
    }
    // The chat presets start from their default model.
    view.choose(TranslateProvider::Zhipu);
    EXPECT_EQ(view.typedConfig().model, QStringLiteral("glm-4-flash"));
}

TEST_F(ServicesViewTest, OllamasModelsAreOfferedNotTyped) {
    setup.ollamaModels = {QStringLiteral("qwen2.5:7b"), QStringLiteral("llama3.2:3b")};
    view.choose(TranslateProvider::Ollama);
    // The first installed model is preselected, so typedConfig has one without further input.
    EXPECT_EQ(view.typedConfig().model, QStringLiteral("qwen2.5:7b"));
    setup.ollamaModels.clear();
    // The list is taken when the service is chosen. Going to another service and back makes the
    // view ask again and find it empty.
    view.choose(TranslateProvider::MyMemory);
    view.choose(TranslateProvider::Ollama);
    EXPECT_TRUE(view.typedConfig().model.isEmpty()) << "no Ollama, no model";
}

// 保存 saves what failed a test, but never a service without what it
// needs: the way to set one up would go and every lookup would fail.
TEST_F(ServicesViewTest, SavingNeedsTheRequiredFields) {
    view.choose(TranslateProvider::Baidu);
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(failure(engine::TranslationFailureKind::MissingField));
    EXPECT_EQ(view.statusText(), QStringLiteral("测试失败：翻译服务缺少密钥或设置"));
    QTest::mouseClick(button(view, QStringLiteral("保存")), Qt::LeftButton);
    EXPECT_TRUE(setup.saved.empty());
    EXPECT_EQ(view.statusText(), QStringLiteral("请先填写：APP ID、密钥"));
    EXPECT_EQ(savedCalls, 0);

    QList<QLineEdit*> edits = visibleEdits(view);
    QTest::keyClicks(edits[0], QStringLiteral("2015063000000001"));
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(failure(engine::TranslationFailureKind::MissingField));
    QTest::mouseClick(button(view, QStringLiteral("保存")), Qt::LeftButton);
    EXPECT_EQ(view.statusText(), QStringLiteral("请先填写：密钥"));
    QTest::keyClicks(edits[1], QStringLiteral("secret"));
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(failure(engine::TranslationFailureKind::Unreachable));
    QTest::mouseClick(button(view, QStringLiteral("保存")), Qt::LeftButton);
    EXPECT_EQ(setup.saved.size(), 1u);
}

// A test's result speaks of what was tested: typing or choosing another
// service takes it away.
TEST_F(ServicesViewTest, AnOldTestResultGoesWithAnEditOrAnotherService) {
    view.choose(TranslateProvider::DeepL);
    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(failure(engine::TranslationFailureKind::BadKey));
    EXPECT_FALSE(view.statusText().isEmpty());
    QTest::keyClicks(visibleEdits(view)[0], QStringLiteral("k"));
    EXPECT_TRUE(view.statusText().isEmpty()) << "typing";

    QTest::mouseClick(button(view, QStringLiteral("测试")), Qt::LeftButton);
    setup.pendingTest(failure(engine::TranslationFailureKind::BadKey));
    auto* chooser = view.findChild<QComboBox*>();
    ASSERT_TRUE(chooser);
    // The rows carry the provider as an int in UserRole, so the row is found by value and does not
    // depend on the order of the list or its headings.
    const int myMemory = chooser->findData(int(TranslateProvider::MyMemory), Qt::UserRole);
    chooser->setCurrentIndex(myMemory);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it by hand to act as one.
    Q_EMIT chooser->activated(myMemory);
    EXPECT_TRUE(view.statusText().isEmpty()) << "another service";
}

// Where a key goes is said as the keyring answers: kept there, kept for
// this run only, or a keyring that does not answer now.
TEST_F(ServicesViewTest, TheKeyringIsToldTruthfully) {
    const std::pair<ui::KeyringState, QString> cases[] = {
        {ui::KeyringState::Available, QStringLiteral("密钥保存在系统密钥环中。")},
        {ui::KeyringState::Unavailable,
         QStringLiteral("未找到系统密钥环：密钥只在本次运行中保留。")},
        {ui::KeyringState::NotAnswering, QStringLiteral("系统密钥环没有响应")},
    };
    for (const auto& [state, note] : cases) {
        setup.keyring = state;
        // Moving to another service first makes the choice of DeepL a real change, so the note is
        // written anew from the keyring state just set.
        view.choose(TranslateProvider::MyMemory);
        view.choose(TranslateProvider::DeepL);
        bool said = false;
        // Any visible label may carry the note, and it may hold more text around it; the test does
        // not depend on which label is used.
        for (QLabel* label : view.findChildren<QLabel*>())
            said = said || (label->isVisibleTo(&view) && label->text().contains(note));
        EXPECT_TRUE(said) << note.toStdString();
    }
}

// A key "saved earlier" is spoken of only for a service that was saved.
TEST_F(ServicesViewTest, AKeySavedEarlierIsMentionedOnlyWhenOneWas) {
    auto noteSays = [&](const QString& text) {
        for (QLabel* label : view.findChildren<QLabel*>())
            if (label->isVisibleTo(&view) && label->text().contains(text))
                return true;
        return false;
    };
    setup.keyring = ui::KeyringState::NotAnswering;
    view.choose(TranslateProvider::MyMemory);
    view.choose(TranslateProvider::DeepL);
    EXPECT_TRUE(noteSays(QStringLiteral("系统密钥环没有响应")));
    EXPECT_FALSE(noteSays(QStringLiteral("之前保存的密钥"))) << "a first set-up saved none";
    setup.m_current.provider = TranslateProvider::DeepL;
    view.choose(TranslateProvider::MyMemory);
    view.choose(TranslateProvider::DeepL);
    EXPECT_TRUE(noteSays(QStringLiteral("之前保存的密钥现在读不到")));
}

// The groups' headings are headings: not choosable, and the chooser keeps
// its width whatever the line beside it says.
TEST_F(ServicesViewTest, HeadingsAreNotChoosableAndTheChooserKeepsItsWidth) {
    auto* chooser = view.findChild<QComboBox*>();
    ASSERT_TRUE(chooser);
    // Taken before any other service is chosen, as the measure for the comparison at the end.
    const int width = chooser->width();
    int headings = 0;
    for (int row = 0; row < chooser->count(); ++row) {
        // A heading is recognised by having no provider in UserRole; rows with one are services
        // and are skipped.
        if (chooser->itemData(row, Qt::UserRole).isValid())
            continue;
        ++headings;
        EXPECT_FALSE(chooser->model()->flags(chooser->model()->index(row, 0)) &
                     Qt::ItemIsSelectable);
        EXPECT_TRUE(chooser->itemData(row, Qt::FontRole).value<QFont>().bold());
    }
    EXPECT_EQ(headings, 3);
    view.choose(TranslateProvider::OpenAi);
    EXPECT_FALSE(visibleEdits(view).last()->placeholderText().isEmpty()) << "an example address";
    // Lets waiting layout requests run first. Without this the width could still be the old one
    // and the comparison would prove nothing.
    QApplication::processEvents();
    EXPECT_EQ(chooser->width(), width);
}

} // namespace
