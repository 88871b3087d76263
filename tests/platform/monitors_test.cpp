// The heads Xinerama lists beyond Qt's screens, which placement and the
// region grabber both add.

#include "sivra/platform/monitors.h"

#include <gtest/gtest.h>

namespace {

using sivra::platform::uncoveredHeads;

TEST(Monitors, OnlyHeadsNoScreenCoversAreAddedInLogicalPixels) {
    struct Case {
        const char* name;
        std::vector<QRect> heads, covered;
        double ratio;
        std::vector<QRect> want;
    };
    const QRect left(0, 0, 1280, 800), right(1280, 0, 1280, 800);
    const Case cases[] = {
        {"one screen over both heads", {left, right}, {QRect(0, 0, 2560, 800)}, 1.0, {}},
        {"RandR knows only the first", {left, right}, {left}, 1.0, {right}},
        {"at twice the scale", {left, right}, {left}, 2.0, {QRect(640, 0, 640, 400)}},
        {"no Xinerama", {}, {left}, 1.0, {}},
        {"every head known", {left, right}, {left, right}, 1.0, {}},
        {"a ratio no screen has", {left, right}, {left}, 0.0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uncoveredHeads(c.heads, c.covered, c.ratio), c.want) << c.name;
}

} // namespace
