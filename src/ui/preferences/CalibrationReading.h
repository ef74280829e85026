#pragma once

#include <juce_core/juce_core.h>

/** What the meters and the spectrum should show for a test signal: the calibration panel's
    "Expected meter reading". Pure functions, any thread. */
namespace CalibrationReading
{
/** The reading for a signal type (0 Sine, 1 Sweep, 2 White Noise, 3 Pink Noise, 4 Silence; any
    other value is no selection), a peak level in dBFS, a frequency in Hz and a DC offset in per
    cent of full scale: two lines, and a third for the DC meter when the offset shows. */
juce::String makeText (int typeIndex, float levelDb, float frequencyHz, float dcPercent);

/** Whether an offset is large enough to show: at least 0.005 % either way; NaN is not. */
bool isDcShown (float dcPercent) noexcept;
} // namespace CalibrationReading
