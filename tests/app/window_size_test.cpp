// The window "main" keeps 440 × 340 in every state of the page: nothing the
// page shows (a long message, an unbreakable token, another view) may widen
// it or move it off centre.

#include "main_window.h"

#include "../ui/page_fakes.h"
#include "sivra/services/key_value_store.h"
#include "sivra/ui/popup_page.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace sivra;

TEST(WindowSize, EveryStateKeepsTheWindowsSize) {
    sivra::testing::FakeHost host;
    sivra::testing::FakeTranslation translation;
    services::MemoryKeyValueStore store;
    sivra::testing::FakeSpeaker speaker;
    platform::NullLaunchAtLogin launch;
    app::MainWindow window;
    auto* page = new ui::PopupPage({host,
                                    translation.function(),
                                    store,
                                    speaker,
                                    launch,
                                    {},
                                    {},
                                    nullptr,
                                    nullptr,
                                    {},
                                    ui::kNoTranslationHint},
                                   &window);
    window.setPage(page);
    window.show();
    QApplication::processEvents();
    const QSize size(app::MainWindow::kWidth, app::MainWindow::kHeight);
    ASSERT_EQ(window.size(), size);

    const QString longError = QStringLiteral("读取失败：") + QString(400, u'x');
    const QString unbreakable =
        QStringLiteral("https://example.org/") + QString(300, u'a') + QStringLiteral(" end");
    struct Case {
        const char* name;
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"the set-up hint after the first lookup",
         [&] {
             page->runLookup(QStringLiteral("Hello"));
             translation.answer(std::nullopt);
         }},
        {"a long error message", [&] { page->showMessage(longError); }},
        {"an unbreakable token",
         [&] {
             page->runLookup(unbreakable);
             translation.answer("译文");
         }},
        {"settings", [&] { page->openSettings(); }},
        {"favorites", [&] { page->openFavorites(); }},
        {"busy", [&] { page->runLookup(QStringLiteral("你好")); }},
    };
    for (const auto& c : cases) {
        c.enter();
        QApplication::processEvents();
        EXPECT_EQ(window.size(), size) << c.name;
    }
}

} // namespace
