/*
 * Checks the look of two pieces of the interface. Style keeps one current set of colours, chosen
 * by setCurrent and read through current, from which styleSheet fills in its text; as that state
 * is shared, the test puts it back at the end. The ToggleSwitch test follows the knob from a jump
 * while hidden to a movement once shown.
 */
#include "sivra/ui/style.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using sivra::ui::Style;

namespace {

TEST(Style, TokensFollowTheAppearanceAndTheAccentStays) {
    struct Case {
        bool dark;
        bool composited;
        QColor bg;
        QColor ink;
        QColor soft;
        int radius;
    };
    // The last two rows differ just in compositing: the colours stay and the radius falls from 14
    // to 0.
    const Case cases[] = {
        {false, true, QColor(0xff, 0xff, 0xff), QColor(0x1c, 0x1c, 0x1e), QColor(0xff, 0xf2, 0xea),
         14},
        {true, true, QColor(0x1c, 0x1c, 0x1e), QColor(0xf2, 0xf2, 0xf7), QColor(0x3a, 0x24, 0x16),
         14},
        {true, false, QColor(0x1c, 0x1c, 0x1e), QColor(0xf2, 0xf2, 0xf7), QColor(0x3a, 0x24, 0x16),
         0},
    };
    for (const Case& c : cases) {
        Style::setCurrent(c.dark, c.composited);
        const Style& style = Style::current();
        EXPECT_EQ(style.bg, c.bg);
        EXPECT_EQ(style.ink, c.ink);
        EXPECT_EQ(style.accentSoft, c.soft);
        EXPECT_EQ(style.accent, QColor(0xf2, 0x68, 0x2c));
        EXPECT_EQ(style.cardRadius(), c.radius) << "square without a compositor";
        const QString sheet = style.styleSheet();
        EXPECT_FALSE(sheet.contains(QLatin1Char('@'))) << "every token replaced";
        EXPECT_TRUE(sheet.contains(QStringLiteral("QLabel#brand { color: #f2682c;")));
        // QColor::name writes lower-case #rrggbb, so the light row looks for #fff2ea in the sheet.
        EXPECT_TRUE(sheet.contains(c.soft.name())) << "key cap and hover backgrounds";
    }
    // The current style is shared by the process; this returns it to light and composited for
    // tests that run later.
    Style::setCurrent(false, true);
}

} // namespace

#include "sivra/ui/widgets.h"

#include "wait_until.h"

namespace {

TEST(ToggleSwitch, TheKnobMovesToTheOtherEnd) {
    sivra::ui::ToggleSwitch toggle;
    toggle.setChecked(true);
    EXPECT_EQ(toggle.knobPosition(), 1.0) << "set before it is shown: no motion";
    toggle.show();
    // Position 1.0 is the checked end and 0.0 the other. Right after the click the state has
    // changed but the knob has not arrived, so its end position is waited for.
    toggle.click();
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_GT(toggle.knobPosition(), 0.0) << "it starts moving, not jumping";
    EXPECT_TRUE(sivra::testing::waitUntil([&] { return toggle.knobPosition() == 0.0; }, 2000));
}

} // namespace
