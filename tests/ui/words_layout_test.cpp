#include "sivra/engine/annotate.h"
#include "sivra/ui/style.h"
#include "sivra/ui/words_layout.h"

#include <gtest/gtest.h>

using namespace sivra::ui;

namespace {

WordsLayout layoutOf(const char* text, int width) {
    WordsLayout layout(Style::current().ipaFont(), Style::current().rawFont());
    layout.setTokens(sivra::engine::annotateText(text));
    layout.wrap(width);
    return layout;
}

TEST(WordsLayout, CellsFlowAndWrapWithinTheWidth) {
    const auto layout =
        layoutOf("The quick brown fox jumps over the lazy dog again and again", 200);
    ASSERT_GT(layout.rowCount(), 1);
    for (const auto& cell : layout.cells()) {
        EXPECT_TRUE(cell.x == 0 || cell.x + cell.width <= 200) << cell.raw.toStdString();
        EXPECT_GE(cell.width, 1);
    }
    // Each row starts at the left edge, and cells do not overlap.
    for (int row = 0; row < layout.rowCount(); ++row) {
        EXPECT_EQ(layout.cells()[std::size_t(layout.rowBegin(row))].x, 0);
        for (int i = layout.rowBegin(row) + 1; i < layout.rowEnd(row); ++i) {
            const auto& previous = layout.cells()[std::size_t(i - 1)];
            EXPECT_EQ(layout.cells()[std::size_t(i)].x,
                      previous.x + previous.width + WordsLayout::kColumnGap);
        }
    }
}

// A token wider than the row gets a row of its own and is drawn within it
// (elided), so nothing reaches under the scrollbar or past the card.
TEST(WordsLayout, OverlongCellGetsARowOfItsOwnWithinTheWidth) {
    auto layout = layoutOf("a antidisestablishmentarianism b", 60);
    EXPECT_EQ(layout.rowCount(), 3);
    const auto& long_ = layout.cells()[1];
    EXPECT_EQ(long_.x, 0);
    EXPECT_EQ(long_.width, 60);
    EXPECT_GT(long_.fullWidth, 60);
    // Wider again, it gets back its whole width.
    layout.wrap(1000);
    EXPECT_EQ(layout.rowCount(), 1);
    EXPECT_EQ(layout.cells()[1].width, layout.cells()[1].fullWidth);
}

TEST(WordsLayout, HitTestFindsCellsAndGaps) {
    const auto layout = layoutOf("hello world 2024", 1000);
    ASSERT_EQ(layout.rowCount(), 1);
    const auto& world = layout.cells()[1];
    EXPECT_EQ(layout.cellAt(world.x + 1, 5), 1);
    EXPECT_EQ(layout.cellAt(world.x + world.width - 1, layout.rowHeight() - 1), 1);
    EXPECT_EQ(layout.cellAt(world.x - 2, 5), -1) << "the gap between cells";
    EXPECT_EQ(layout.cellAt(world.x + 1, layout.rowHeight() + 1), -1) << "below the row";
    EXPECT_EQ(layout.cellAt(-1, 5), -1);
    EXPECT_EQ(layout.cellAt(5, -1), -1);
}

TEST(WordsLayout, CellsAreAsWideAsTheWiderText) {
    const auto layout = layoutOf("I antidisestablishmentarianism", 2000);
    const auto& i = layout.cells()[0];
    EXPECT_GT(QFontMetrics(Style::current().ipaFont()).horizontalAdvance(i.ipa),
              QFontMetrics(Style::current().rawFont()).horizontalAdvance(i.raw));
    EXPECT_GE(i.width, QFontMetrics(Style::current().ipaFont()).horizontalAdvance(i.ipa));
}

} // namespace

namespace {

// After a huge text the next small one must not keep the huge one's arrays:
// they are megabytes the tray program would hold until it ends.
TEST(WordsLayout, ANewTextDoesNotKeepTheOldOnesMemory) {
    std::string huge;
    for (int i = 0; i < 20000; ++i)
        huge += "word ";
    WordsLayout layout(Style::current().ipaFont(), Style::current().rawFont());
    layout.setTokens(sivra::engine::annotateText(huge));
    layout.wrap(400);
    ASSERT_GE(layout.cells().capacity(), 20000u);
    layout.setTokens(sivra::engine::annotateText("hello"));
    layout.wrap(400);
    EXPECT_LT(layout.cells().capacity(), 16u);
    EXPECT_EQ(layout.rowCount(), 1);
}

} // namespace
