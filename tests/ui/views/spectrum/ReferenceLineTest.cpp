/*
 * Checks an indexed list of up to six lines: its defaults, how it grows and shrinks, and what it
 * does with bad indices and values. Setters report through their result whether they took effect,
 * and getters answer a bad index with a fallback value.
 */
#include <gtest/gtest.h>

#include "ui/views/spectrum/ReferenceLine.h"

TEST (ReferenceLineSet, StartsWithTheFourDisabledDefaults)
{
    ReferenceLineSet set;
    ASSERT_EQ (set.getCount(), 4);
    const char* labels[] = { "Flat", "Pink", "Beige", "Red" };
    const float slopes[] = { 0.0f, -3.0f, -4.5f, -6.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (set.getLabel (i), labels[i]);
        EXPECT_EQ (set.getSlope (i), slopes[i]);
        EXPECT_FALSE (set.isEnabled (i));
        EXPECT_EQ (set.getAnchorDb (i), -30.0f);
    }
}

TEST (ReferenceLineSet, CountChangesAddFreshLinesAndLoseDroppedOnes)
{
    ReferenceLineSet set;
    // 9 is limited to 6, which still changes the count from 4; asking for 6 again below returns
    // false.
    EXPECT_TRUE (set.setCount (9));
    ASSERT_EQ (set.getCount(), 6);
    EXPECT_EQ (set.getLabel (4), "Line 5");
    EXPECT_EQ (set.getColour (4), juce::Colour (0xff44aaaa));
    EXPECT_EQ (set.getColour (5), juce::Colour (0xff8888aa));
    // Added lines start enabled, unlike the four defaults.
    EXPECT_TRUE (set.isEnabled (5));
    EXPECT_EQ (set.add(), -1);
    EXPECT_FALSE (set.setCount (6));

    // A customised third line does not come back after the count dropped below it.
    set.setSlope (2, 7.0f);
    set.setLabel (2, "Mine");
    // Dropping to 2 discards index 2, so growing again builds a fresh line there, neither "Mine"
    // nor the default "Beige".
    set.setCount (2);
    set.setCount (4);
    EXPECT_EQ (set.getLabel (2), "Line 3");
    EXPECT_EQ (set.getSlope (2), 0.0f);
    EXPECT_EQ (set.getColour (2), juce::Colour (0xff88aa44));
    EXPECT_TRUE (set.isEnabled (2));

    set.setCount (-2);
    EXPECT_EQ (set.getCount(), 0);
    // add() returns the new line's index, or -1 when the list is full.
    EXPECT_EQ (set.add(), 0);
    EXPECT_EQ (set.getLabel (0), "Line 1");
    EXPECT_EQ (set.getColour (0), juce::Colour (0xff4488aa));
    EXPECT_EQ (set.getAnchorDb (0), -30.0f);
}

TEST (ReferenceLineSet, RemoveShiftsLaterLinesDown)
{
    ReferenceLineSet set;
    EXPECT_TRUE (set.remove (1));
    ASSERT_EQ (set.getCount(), 3);
    EXPECT_EQ (set.getLabel (0), "Flat");
    EXPECT_EQ (set.getLabel (1), "Beige");
    EXPECT_EQ (set.getLabel (2), "Red");
    // Index 3 is now past the count but can still be read through the operator: the vacated slot
    // holds a fresh line, not a second "Red".
    EXPECT_EQ (set[3].label, "Line 4");
    EXPECT_FALSE (set.remove (3));
}

TEST (ReferenceLineSet, SettersClampAndIgnoreOutOfRange)
{
    ReferenceLineSet set;
    // True although 20 is cut to 12, since the slope did change from 0.
    EXPECT_TRUE (set.setSlope (0, 20.0f));
    EXPECT_EQ (set.getSlope (0), 12.0f);
    EXPECT_FALSE (set.setSlope (7, 1.0f));
    // A NaN is refused rather than clamped, and the earlier 12 stays.
    EXPECT_FALSE (set.setSlope (0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ (set.getSlope (0), 12.0f);
    EXPECT_FALSE (set.setAnchorDb (1, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE (set.setEnabled (4, true));  // beyond the count
    EXPECT_EQ (set.getColour (-1), juce::Colour (0xff808080));
    EXPECT_EQ (set.getLabel (-1), juce::String());
    EXPECT_FALSE (set.isEnabled (99));
}
