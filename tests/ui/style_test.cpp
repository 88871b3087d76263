#include "sivra/ui/style.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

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
        EXPECT_TRUE(sheet.contains(
            QStringLiteral("QLabel#brand { color: %1;").arg(style.accentText.name())));
        EXPECT_TRUE(sheet.contains(c.soft.name())) << "key cap and hover backgrounds";
    }
    Style::setCurrent(false, true);
}

// WCAG 2's relative luminance and contrast ratio.
double luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text colour the sheet names, on the background its rule gives it,
// or, where the rule leaves the background to what is under it, on the
// card and on the soft accent a hovered row or a banner has; and the
// colours painted without the sheet (IPA, translation, failure lines).
// All text here is under 18 px, so 4.5:1 holds for all of it.
TEST(Style, EveryTextColourReadsOnItsBackgroundInBothLooks) {
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    static const QRegularExpression colour(QStringLiteral("(?:^|;)\\s*color:\\s*(#[0-9a-f]{6})"));
    static const QRegularExpression background(
        QStringLiteral("background(?:-color)?:\\s*(#[0-9a-f]{6})"));
    for (bool dark : {false, true}) {
        Style::setCurrent(dark, true);
        const Style& style = Style::current();
        int pairs = 0;
        auto check = [&](const QColor& text, const QColor& under, const QString& where) {
            ++pairs;
            EXPECT_GE(contrast(text, under), 4.5)
                << (dark ? "dark: " : "light: ") << where.trimmed().toStdString() << " "
                << text.name().toStdString() << " on " << under.name().toStdString();
        };
        const QString sheets = style.styleSheet() + style.menuStyleSheet();
        for (auto it = rule.globalMatch(sheets); it.hasNext();) {
            const auto match = it.next();
            const QString body = match.captured(2);
            const auto text = colour.match(body);
            if (!text.hasMatch())
                continue;
            const auto under = background.match(body);
            if (under.hasMatch()) {
                check(QColor(text.captured(1)), QColor(under.captured(1)), match.captured(1));
            } else {
                for (const QColor& card : {style.bg, style.accentSoft})
                    check(QColor(text.captured(1)), card, match.captured(1));
            }
        }
        for (const QColor& painted : {style.ink, style.muted, style.accentText, style.error})
            for (const QColor& card : {style.bg, style.accentSoft})
                check(painted, card, QStringLiteral("painted"));
        EXPECT_GT(pairs, 30) << "the sheet's rules were read";
    }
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
