#pragma once

#include <juce_core/juce_core.h>

/** Number texts of the readouts. Pure functions, any thread. */
namespace NumberText
{
/** The value with exactly the given decimals (0 to 6); a value that rounds to zero shows no sign,
    so a reading just below zero reads "0.00", never "-0.00". Non-finite values give "--". */
juce::String fixed (double value, int decimals);
} // namespace NumberText
