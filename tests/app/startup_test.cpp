// The seam between the setup step and the page: the setup step registers the
// default hotkey and the page re-applies a stored one through set_hotkey.
// Whichever of the two runs first, the stored choice must be what is held.

#include "commands.h"
#include "host_bridge.h"
#include "hotkey_control.h"

#include "../ui/page_fakes.h"
#include "sivra/services/stores.h"
#include "sivra/ui/popup_page.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sivra;
using platform::Hotkey;

namespace {

class StartupTest : public ::testing::TestWithParam<bool> {
protected:
    StartupTest() {
        registerCommands(m_dispatcher, &m_hotkeys);
        services::saveSettings(m_store, {false, QStringLiteral("Alt+F5")});
    }

    // The setup step's default hotkey and the page's start, in either order.
    void startInTheTestedOrder() {
        if (GetParam()) {
            m_hotkeys.registerDefault();
            loadPage();
        } else {
            loadPage();
            m_hotkeys.registerDefault();
        }
    }

    void loadPage() {
        m_page = std::make_unique<ui::PopupPage>(ui::PageContext{m_host,
                                                                 m_translation.function(),
                                                                 m_store,
                                                                 m_speaker,
                                                                 m_launch,
                                                                 {},
                                                                 {},
                                                                 nullptr,
                                                                 nullptr,
                                                                 {}});
    }

    platform::NullGlobalShortcut m_shortcut;
    app::HotkeyControl m_hotkeys{m_shortcut};
    app::CommandDispatcher m_dispatcher;
    app::HostBridge m_host{m_dispatcher};
    services::MemoryKeyValueStore m_store;
    sivra::testing::FakeTranslation m_translation;
    sivra::testing::FakeSpeaker m_speaker;
    platform::NullLaunchAtLogin m_launch;
    std::unique_ptr<ui::PopupPage> m_page;
};

TEST_P(StartupTest, AStoredHotkeySurvivesTheSetupStep) {
    startInTheTestedOrder();
    EXPECT_EQ(m_shortcut.registered, (Hotkey{platform::ModAlt, platform::Key::F5}));
}

TEST_P(StartupTest, WithoutAStoredChoiceTheDefaultIsHeld) {
    services::saveSettings(m_store, {});
    startInTheTestedOrder();
    EXPECT_EQ(m_shortcut.registered,
              (Hotkey{platform::ModControl | platform::ModShift, platform::Key::D}));
}

std::string orderName(const ::testing::TestParamInfo<bool>& order) {
    return order.param ? "SetupFirst" : "PageFirst";
}

INSTANTIATE_TEST_SUITE_P(BothOrders, StartupTest, ::testing::Bool(), orderName);

} // namespace
