/*
 * Checks that numbers become text with a fixed count of decimals, never as a negative zero, and as
 * dashes when not finite.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/look/NumberText.h"

TEST (NumberText, FixedDecimalsWithoutANegativeZero)
{
    struct Case { double value; int decimals; const char* want; };
    // The sign goes only when the rounded digits are all zero: -0.0049 gives 0.00, but -0.005
    // rounds to -0.01.
    const Case cases[] = {
        { -0.004, 2, "0.00" },  { -0.0049, 2, "0.00" }, { -0.005, 2, "-0.01" }, { -0.0, 2, "0.00" },
        { -0.04, 1, "0.0" },    { 0.04, 1, "0.0" },     { -0.06, 1, "-0.1" },   { 0.73, 2, "0.73" },
        { 230.769, 0, "231" },  { -0.4, 0, "0" },       { 99.96, 1, "100.0" },  { -1.0, 2, "-1.00" },
        { std::numeric_limits<double>::quiet_NaN(), 1, "--" }, { std::numeric_limits<double>::infinity(), 2, "--" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NumberText::fixed (c.value, c.decimals), c.want) << c.value << " with " << c.decimals;
}
