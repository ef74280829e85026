/*
 * Checks the geometry that LufsMeterLayout::compute works out from a panel size and three ideal
 * pill widths, with no component involved. One helper fills in the inputs, and each test reads the
 * resulting rectangles back. They cover exact positions at 300 x 600, row heights as the column
 * grows, sizes close to zero, and a header too narrow for its pills.
 */
#include <gtest/gtest.h>

#include "ui/views/meters/LufsMeterLayout.h"

namespace
{
LufsMeterLayout layoutOf (int w, int h)
{
    LufsMeterLayout::Inputs in;
    in.width = w;
    in.height = h;
    in.pillIdealWidths = { 45, 31, 45 };
    return LufsMeterLayout::compute (in);
}
} // namespace

TEST (LufsMeterLayout, ThreeHundredBySixHundred)
{
    const auto l = layoutOf (300, 600);

    EXPECT_EQ (l.resetButton, juce::Rectangle<int> (276, 8, 18, 18));
    EXPECT_EQ (l.pills[0], juce::Rectangle<int> (6, 6, 45, 22));
    EXPECT_EQ (l.pills[1].getX(), 55);
    EXPECT_EQ (l.separatorY, 33);
    EXPECT_EQ (l.barArea.getWidth(), 48);
    EXPECT_EQ (l.barArea.getX() + 32 + juce::jmax (0, l.barArea.getWidth() - 34), 6 + 32 + 14) << "a 14 px bar";

    // The column is 600 - 57 = 543 high. It starts at 6 + 22 + 11 + 6 = 45 and so ends at 588,
    // where the tracker block has to end as well.
    const int columnHeight = 600 - 12 - 22 - 11 - 12;
    EXPECT_EQ (l.barArea.getHeight(), columnHeight);
    EXPECT_EQ (l.readoutBlock.getY(), 6 + 22 + 11 + 6);

    const int heights[] = { 50, 50, 40, 40, 40, 40, 40 };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ (l.readoutRows[i].getHeight(), heights[i]) << "row " << i;
    EXPECT_EQ (l.readoutRows[2].getY() - l.readoutRows[1].getBottom(), 12);

    EXPECT_EQ (l.trackerBlock.getBottom(), 600 - 12);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (l.trackerRows[i].getHeight(), 40);
        EXPECT_EQ (l.trackerRows[i].getWidth(), 300 - 12 - 48 - 6);
        // The pitch of 43 is a 40 px row plus a 3 px gap.
        EXPECT_EQ (l.trackerRows[i].getY(), l.trackerBlock.getY() + (int) i * 43);
    }
}

TEST (LufsMeterLayout, RowsGrowToFillTheColumnBetweenCompactAndFull)
{
    struct Case { int columnHeight; int tracker, large, small, gap; };
    // At 379 the parts add up exactly: trackers 3 * 34 + 2 * 3 = 108, readouts 2 * 44 + 5 * 35 + 8
    // = 271. At 408 they take 117 + 289 = 406, so rounding leaves 2 px over.
    const Case cases[] = { { 379, 34, 44, 35, 8 }, { 408, 37, 47, 37, 10 },
                           { 438, 40, 50, 40, 12 }, { 700, 40, 50, 40, 12 } };

    for (const auto& c : cases)
    {
        const auto l = layoutOf (300, c.columnHeight + 57);
        ASSERT_EQ (l.barArea.getHeight(), c.columnHeight);
        EXPECT_EQ (l.trackerRows[0].getHeight(), c.tracker) << c.columnHeight;
        EXPECT_EQ (l.readoutRows[0].getHeight(), c.large) << c.columnHeight;
        EXPECT_EQ (l.readoutRows[6].getHeight(), c.small) << c.columnHeight;
        EXPECT_EQ (l.readoutRows[2].getY() - l.readoutRows[1].getBottom(), c.gap) << c.columnHeight;

        // Between the two sizes the blocks fill the column up to rounding.
        const int spare = l.trackerBlock.getY() - l.readoutBlock.getBottom();
        if (c.columnHeight >= 379 && c.columnHeight <= 438)
        {
            EXPECT_LE (std::abs (spare), 3) << c.columnHeight;
        }
        else if (c.columnHeight > 438)
        {
            // Rows stop growing at 438, so a column of 700 leaves 262 px between the two blocks.
            EXPECT_EQ (spare, c.columnHeight - 438);
        }
    }
}

TEST (LufsMeterLayout, TinySizesShrinkToNothingWithoutOverlap)
{
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (10, 10), juce::Point<int> (60, 120) })
    {
        const auto l = layoutOf (size.x, size.y);
        for (const auto& r : l.readoutRows)
            EXPECT_GE (r.getHeight(), 0);
        for (const auto& r : l.trackerRows)
        {
            EXPECT_GE (r.getHeight(), 0);
            if (! r.isEmpty())
            {
                EXPECT_GE (r.getY(), l.readoutBlock.getBottom());
            }
        }
        EXPECT_GE (l.targetLabelArea.getWidth(), 0);
        EXPECT_GE (l.barArea.getHeight(), 0);
    }
}

TEST (LufsMeterLayout, PillsShareTheHeaderWhenTheyDoNotFit)
{
    const auto l = layoutOf (150, 600);
    const int available = 150 - 12 - 18 - 8;
    // 112 px are shared in proportion to the ideal widths, whose sum is 121. Integer division
    // rounds down, giving 41 and 28.
    EXPECT_EQ (l.pills[0].getWidth(), 45 * available / 121);
    EXPECT_EQ (l.pills[1].getWidth(), 31 * available / 121);
    EXPECT_EQ (l.pills[1].getX(), l.pills[0].getRight() + 4);
}
