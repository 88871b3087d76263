#include "tray.h"
#include "window_placement.h"

#include <gtest/gtest.h>

#include <string>

using sivra::app::placementOnPointerScreen;
using sivra::app::ScreenArea;

namespace {

// The rows below fill these fields by position, so their order matters. The name also becomes part
// of the test's name, which GoogleTest limits to letters, digits and underscores and requires to
// be unique.
struct Case {
    std::string name;
    std::vector<ScreenArea> screens;
    QRect popup;
    QPoint pointer;
    std::optional<QPoint> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The first rectangle is the whole monitor, the second what panels leave free. Centring a 440 ×
// 340 popup here gives x = (1920 - 440) / 2 = 740 and y = 32 + (1048 - 340) / 2 = 386.
const ScreenArea kLeft{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}}; // panel on top
const ScreenArea kRight{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}};
// Narrower than kLeft above it, which leaves a gap: the point (1800, 1500) is on neither monitor.
const ScreenArea kBelow{{0, 1080, 1600, 900}, {0, 1080, 1600, 860}}; // dock at the bottom
// Plain centring would give x = 1920 + (400 - 440) / 2 = 1900, on the neighbouring monitor, and y
// = -20; the expected point is held at (1920, 0) instead.
const ScreenArea kSmall{{1920, 0, 400, 300}, {1920, 0, 400, 300}};   // smaller than the popup
// Its coordinates are below zero, so centring must add the monitor's origin: x = -1280 + 420 =
// -860, y = -200 + 342 = 142.
const ScreenArea kNegative{{-1280, -200, 1280, 1024}, {-1280, -200, 1280, 1024}};

class Placement : public testing::TestWithParam<Case> {};

TEST_P(Placement, FollowsThePointersMonitor) {
    const Case& c = GetParam();
    EXPECT_EQ(placementOnPointerScreen(c.popup, c.screens, c.pointer), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    MonitorLayouts, Placement,
    testing::Values(
        Case{"one_monitor_stays", {kLeft}, {740, 402, 440, 340}, {10, 10}, std::nullopt},
        Case{"same_monitor_keeps_where_dragged",
             {kLeft, kRight},
             {20, 700, 440, 340},
             {1900, 5},
             std::nullopt},
        Case{"side_by_side_moves_right",
             {kLeft, kRight},
             {740, 402, 440, 340},
             {2500, 900},
             QPoint(1920 + (1280 - 440) / 2, (1024 - 340) / 2)},
        Case{"side_by_side_moves_back_left_under_the_panel",
             {kLeft, kRight},
             {2340, 342, 440, 340},
             {5, 40},
             QPoint((1920 - 440) / 2, 32 + (1048 - 340) / 2)},
        Case{"stacked_moves_down_above_the_dock",
             {kLeft, kBelow},
             {740, 402, 440, 340},
             {100, 1900},
             QPoint((1600 - 440) / 2, 1080 + (860 - 340) / 2)},
        Case{"dragged_across_the_edge_belongs_where_it_mostly_is",
             {kLeft, kRight},
             {1800, 100, 440, 340}, // 120 px left, 320 px right
             {100, 100},
             QPoint((1920 - 440) / 2, 32 + (1048 - 340) / 2)},
        Case{"monitor_smaller_than_the_popup_shows_its_top_left",
             {kLeft, kSmall},
             {740, 402, 440, 340},
             {2000, 100},
             QPoint(1920, 0)},
        Case{"monitor_left_of_the_origin",
             {kNegative, kLeft},
             {740, 402, 440, 340},
             {-600, 0},
             QPoint(-1280 + (1280 - 440) / 2, -200 + (1024 - 340) / 2)},
        Case{"pointer_on_no_monitor_changes_nothing",
             {kLeft, kBelow},
             {740, 402, 440, 340},
             {1800, 1500},
             std::nullopt},
        Case{"popup_off_every_monitor_comes_to_the_pointer",
             {kLeft},
             {5000, 5000, 440, 340},
             {10, 10},
             QPoint((1920 - 440) / 2, 32 + (1048 - 340) / 2)},
        Case{"no_monitors", {}, {0, 0, 440, 340}, {0, 0}, std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(TrayTooltip, NamesTheHotkeyInForce) {
    EXPECT_TRUE(
        sivra::app::trayTooltip(QStringLiteral("Alt+F5")).contains(QStringLiteral("Alt+F5")));
    EXPECT_FALSE(
        sivra::app::trayTooltip(QStringLiteral("Alt+F5")).contains(QStringLiteral("Shift+D")));
    EXPECT_FALSE(
        sivra::app::trayTooltip(QStringLiteral("Alt+F5")).contains(QStringLiteral("暂停")));
    EXPECT_TRUE(sivra::app::trayTooltip(QStringLiteral("Alt+F5"), true)
                    .contains(QStringLiteral("历史记录已暂停")))
        << "a pause that lasts is said where the app lives";
}

} // namespace
