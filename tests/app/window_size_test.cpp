// The window "main" keeps 440 × 340 in every state of the popup: nothing the
// popup shows (a long message, an unbreakable token, another view) may widen
// it or move it off centre.

#include "main_window.h"

#include "../ui/popup_fakes.h"
#include "sivra/services/key_value_store.h"
#include "sivra/ui/popup.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace sivra;

// One popup is led through all the states in turn without a reset, so each is entered from the one
// before, as in real use.
TEST(WindowSize, EveryStateKeepsTheWindowsSize) {
    sivra::testing::FakeImporter importer;
    sivra::testing::FakeHotkeys hotkeys;
    sivra::testing::FakeTranslation translation;
    services::MemoryKeyValueStore store;
    services::SettingsModel settings(store);
    services::FavoritesModel favorites(store);
    sivra::testing::FakeSpeaker speaker;
    platform::NullLaunchAtLogin launch;
    // Declared after the stores, models and fakes, so it is destroyed before them. It owns the
    // popup as its child, and the popup thus goes while the objects it was given still exist.
    app::MainWindow window;
    auto* popup = new ui::Popup({.importer = importer,
                                 .hotkeys = hotkeys,
                                 .translate = translation.function(),
                                 .settings = settings,
                                 .favorites = favorites,
                                 .speaker = speaker,
                                 .launchAtLogin = launch,
                                 .translationNotSetUp = true},
                                &window);
    window.setPopup(popup);
    window.show();
    // Layout changes are applied while events are processed; the size read without this could be
    // the one from before.
    QApplication::processEvents();
    const QSize size(app::MainWindow::kWidth, app::MainWindow::kHeight);
    ASSERT_EQ(window.size(), size);

    // 400 letters without a space give a label no place to wrap, so its minimum width could push
    // the window wider.
    const QString longError = QStringLiteral("读取失败：") + QString(400, u'x');
    // A token of 320 characters, 20 of address and 300 letters, followed by a normal word.
    const QString unbreakable =
        QStringLiteral("https://example.org/") + QString(300, u'a') + QStringLiteral(" end");
    struct Case {
        const char* name;
        std::function<void()> enter;
    };
    // The order counts: "busy" comes last because its lookup is never answered, which keeps the
    // popup waiting while the size is checked.
    const Case cases[] = {
        {"the set-up hint after the first lookup",
         [&] {
             // The lookup is answered with no translation, and since the popup was built with
             // translationNotSetUp this leads to the set-up hint.
             popup->runLookup(QStringLiteral("Hello"));
             translation.answer(std::nullopt);
         }},
        {"a long error message", [&] { popup->showMessage(longError); }},
        {"an unbreakable token",
         [&] {
             popup->runLookup(unbreakable);
             translation.answer("译文");
         }},
        {"settings", [&] { popup->openSettings(); }},
        {"favorites", [&] { popup->openFavorites(); }},
        {"busy", [&] { popup->runLookup(QStringLiteral("你好")); }},
    };
    for (const auto& c : cases) {
        c.enter();
        QApplication::processEvents();
        EXPECT_EQ(window.size(), size) << c.name;
    }
}

} // namespace
