/*
 * Turns the test signal settings into the text of the expected reading. makeText reduces the DC
 * offset to a positive fraction, works out the peak from it and the level, picks two lines by
 * signal type and adds a DC line if the offset is large enough to show.
 */
#include "ui/preferences/CalibrationReading.h"

#include <cmath>

namespace CalibrationReading
{
namespace
{
constexpr double floorDb = -100.0;

juce::String fmt1 (double v) { return juce::String (v, 1); }
juce::String fmt2 (double v) { return juce::String (v, 2); }

/** dB of a linear amplitude, floored; zero, negative and NaN amplitudes give the floor. */
double amplitudeToDb (double amplitude)
{
    // Written as a negated comparison so that NaN, which fails every comparison, takes this branch
    // too.
    if (! (amplitude > 0.0))
        return floorDb;
    return juce::jmax (20.0 * std::log10 (amplitude), floorDb);
}

/** The sine's peak with the DC fraction on top of it, or the level itself without DC. */
juce::String peakFigure (float levelDb, double dcFraction, bool dcShown)
{
    if (! dcShown)
        return fmt1 (levelDb);

    // Levels add as linear amplitudes, not as decibels: -6 dBFS is about 0.501, and 10 % DC makes
    // it 0.601, shown as -4.4. A level at or below -100 counts as silence, leaving the DC alone.
    const double a = levelDb <= -100.0f ? 0.0 : std::pow (10.0, (double) levelDb / 20.0);
    return fmt1 (amplitudeToDb (a + dcFraction));
}
} // namespace

bool isDcShown (float dcPercent) noexcept
{
    return std::abs (dcPercent) >= 0.005f;
}

juce::String makeText (int typeIndex, float levelDb, float frequencyHz, float dcPercent)
{
    const bool dcShown = isDcShown (dcPercent);
    // The sign is dropped because an offset either way raises the peak equally.
    const double d = dcShown ? std::abs ((double) dcPercent) / 100.0 : 0.0;
    const auto peak = peakFigure (levelDb, d, dcShown);

    juce::String first, second;
    switch (typeIndex)
    {
        case 0:
            first = "Peak:  " + peak + " dBFS";
            second = "FFT bin (bin-aligned):  " + fmt1 (levelDb) + " dB  at  " + fmt1 (frequencyHz) + " Hz";
            break;
        case 1:
            first = "Peak:  " + peak + " dBFS";
            second = "FFT:  flat line at " + fmt1 (levelDb) + " dB over 20 Hz-20 kHz";
            break;
        case 2:
            first = "Peak:  bursts up to ~0 dBFS (random)";
            second = "FFT:  flat spectrum (white); noise floor depends on bin width";
            break;
        case 3:
            first = "Peak:  bursts (random)";
            second = "FFT:  -3 dB per octave slope";
            break;
        case 4:
            first = dcShown ? "Peak:  " + fmt1 (amplitudeToDb (d)) + " dBFS" : juce::String ("Peak:  -inf dBFS");
            second = "FFT:  noise floor only";
            break;
        default:
            break;
    }

    // Without a selection both lines are empty, but the newline remains and a DC line can still
    // follow.
    auto text = first + "\n" + second;
    // Only the plus sign is added by hand, as a negative number brings its own: -10 gives "-20.0
    // dB  (-10.00 %)".
    if (dcShown)
        text << "\nDC meter:  " << fmt1 (amplitudeToDb (d)) << " dB  (" << (dcPercent > 0.0f ? "+" : "")
             << fmt2 (dcPercent) << " %)";
    return text;
}
} // namespace CalibrationReading
