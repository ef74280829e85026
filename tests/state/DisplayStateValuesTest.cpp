/*
 * Checks how display values read back as numbers and choice indices when the input is out of
 * range, not finite, partly numeric or off the list. The EXPECT macros let the test run on after a
 * failure, so one run shows every mismatch.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "state/DisplayStateValues.h"

namespace
{
TEST (DisplayStateValues, IntegersSaturateAndNonFiniteDoublesAreAbsent)
{
    using DisplayStateValues::readInt;
    EXPECT_EQ (readInt ("12"), 12);
    EXPECT_EQ (readInt (" -7x"), -7);
    EXPECT_EQ (readInt ("nan"), 0);  // text reads as JUCE reads it
    EXPECT_EQ (readInt ("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (readInt ("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ (readInt ("-99999999999999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ (readInt (1.0e300), std::numeric_limits<int>::max());
    // A double NaN gives no value at all, whereas the text "nan" above gives 0.
    EXPECT_EQ (readInt (std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ (readInt (true), 1);

    EXPECT_TRUE (DisplayStateValues::readBool ("yes"));
    EXPECT_TRUE (DisplayStateValues::readBool ("99999999999999999999"));
    EXPECT_FALSE (DisplayStateValues::readBool ("0"));
    EXPECT_EQ (DisplayStateValues::readDouble ("-inf"), std::nullopt);
    EXPECT_EQ (DisplayStateValues::readDouble ("2.5"), 2.5);
    EXPECT_TRUE (std::isfinite (DisplayStateValues::toFloat (1.0e300)));

    EXPECT_EQ (overlapFactorToIndex (64), 5);
    EXPECT_EQ (overlapFactorToIndex (0), 1);
    // The tolerance is 0.001: 0.8505 ends at index 1, while 0.852, only 0.0015 further on, gets 2,
    // the same index as the last argument.
    EXPECT_EQ (findChoiceIndex (0.8505f, DisplayStateValues::decayChoices, 0.001f, 2), 1);
    EXPECT_EQ (findChoiceIndex (0.852f, DisplayStateValues::decayChoices, 0.001f, 2), 2);
}
}
