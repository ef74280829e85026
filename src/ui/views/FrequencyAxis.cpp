/*
 * Converts between frequency and horizontal position for a plot, and supplies the labels, grid
 * lines, named bands and note names that go with it. Both mapping functions and the label and grid
 * builders branch on the axis's scale mode, and the logarithmic mapping relies on log2Span
 * matching minHz and maxHz. Label tables and generated grid lines are filtered by the axis range,
 * both ends included. The functions keep no state of their own; the tables are constant.
 */
#include "ui/views/FrequencyAxis.h"

#include <algorithm>
#include <cmath>

float frequencyToX (const FrequencyAxis& axis, float hz, float width) noexcept
{
    // Negated so that NaN is turned away along with zero and negative values, none of which has a
    // usable logarithm.
    if (! (hz > 0.0f))
        return 0.0f;

    if (axis.isLinear())
    {
        const float span = axis.maxHz - axis.minHz;
        return span <= 0.0f ? 0.0f : (hz - axis.minHz) / span * width;
    }

    if (axis.log2Span == 0.0f)
        return 0.0f;

    // The octaves above minHz as a share of the whole span: 200 Hz on a 20 to 20000 Hz axis is
    // 3.32 of 9.97 octaves, a third of the width, so x is 300 at width 900.
    return std::log2 (hz / axis.minHz) / axis.log2Span * width;
}

float xToFrequency (const FrequencyAxis& axis, float x, float width) noexcept
{
    if (! (width > 0.0f))
        return axis.minHz;

    const float r = x / width;
    // The inverse of frequencyToX: halfway across 20 to 20000 Hz gives 10010 Hz on a linear axis
    // but about 632 Hz on a logarithmic one.
    const float f = axis.isLinear() ? axis.minHz + r * (axis.maxHz - axis.minHz)
                                    : axis.minHz * std::exp2 (r * axis.log2Span);

    // Written out so that a NaN lands on the minimum instead of slipping through a clamp.
    if (! (f >= axis.minHz))
        return axis.minHz;
    return f > axis.maxHz ? axis.maxHz : f;
}

//==============================================================================
const std::array<FrequencyBand, 7> frequencyBands { {
    { "Sub", 20.0f, 80.0f },
    { "Low", 80.0f, 300.0f },
    { "Low-Mid", 300.0f, 600.0f },
    { "Mid", 600.0f, 2000.0f },
    { "Hi-Mid", 2000.0f, 6000.0f },
    { "High", 6000.0f, 12000.0f },
    { "Air", 12000.0f, 20000.0f },
} };

int findFrequencyBand (float hz) noexcept
{
    // The upper edge is exclusive so that neighbouring bands never both match: 80 Hz is "Low", not
    // "Sub". 20000 Hz and NaN match no band.
    for (size_t i = 0; i < frequencyBands.size(); ++i)
        if (frequencyBands[i].fromHz <= hz && hz < frequencyBands[i].toHz)
            return (int) i;

    return -1;
}

const std::array<AxisLabel, 16> logFrequencyLabels { {
    { 2.0f, "2" }, { 5.0f, "5" }, { 10.0f, "10" }, { 20.0f, "20" }, { 40.0f, "40" }, { 80.0f, "80" },
    { 120.0f, "120" }, { 200.0f, "200" }, { 500.0f, "500" }, { 1000.0f, "1k" }, { 2000.0f, "2k" },
    { 5000.0f, "5k" }, { 10000.0f, "10k" }, { 20000.0f, "20k" }, { 30000.0f, "30k" }, { 40000.0f, "40k" },
} };

const std::array<AxisLabel, 17> linearFrequencyLabels { {
    { 2000.0f, "2k" }, { 4000.0f, "4k" }, { 6000.0f, "6k" }, { 8000.0f, "8k" }, { 10000.0f, "10k" },
    { 12000.0f, "12k" }, { 14000.0f, "14k" }, { 16000.0f, "16k" }, { 18000.0f, "18k" },
    { 20000.0f, "20k" }, { 24000.0f, "24k" }, { 28000.0f, "28k" }, { 32000.0f, "32k" },
    { 36000.0f, "36k" }, { 40000.0f, "40k" }, { 44000.0f, "44k" }, { 48000.0f, "48k" },
} };

const std::array<AxisLabel, 19> dbLabels { {
    { -130.0f, "-130" }, { -120.0f, "-120" }, { -110.0f, "-110" }, { -100.0f, "-100" },
    { -90.0f, "-90" }, { -80.0f, "-80" }, { -70.0f, "-70" }, { -60.0f, "-60" }, { -50.0f, "-50" },
    { -40.0f, "-40" }, { -30.0f, "-30" }, { -20.0f, "-20" }, { -10.0f, "-10" }, { -6.0f, "-6" },
    { -3.0f, "-3" }, { 0.0f, "0" }, { 3.0f, "+3" }, { 6.0f, "+6" }, { 10.0f, "+10" },
} };

namespace
{
bool inFrequencyRange (const FrequencyAxis& axis, float hz) noexcept
{
    return axis.minHz <= hz && hz <= axis.maxHz;
}
} // namespace

std::vector<AxisLabel> visibleFrequencyLabels (const FrequencyAxis& axis)
{
    std::vector<AxisLabel> result;
    auto collect = [&] (const auto& table)
    {
        for (const auto& entry : table)
            if (inFrequencyRange (axis, entry.value))
                result.push_back (entry);
    };

    if (axis.isLinear())
        collect (linearFrequencyLabels);
    else
        collect (logFrequencyLabels);

    return result;
}

std::vector<AxisLabel> visibleDbLabels (const FrequencyAxis& axis)
{
    std::vector<AxisLabel> result;
    for (const auto& entry : dbLabels)
        if (axis.minDb <= entry.value && entry.value <= axis.maxDb)
            result.push_back (entry);
    return result;
}

std::vector<float> frequencyGridLines (const FrequencyAxis& axis)
{
    std::vector<float> result;
    auto candidate = [&] (int hz)
    {
        if (inFrequencyRange (axis, (float) hz))
            result.push_back ((float) hz);
    };

    if (axis.isLinear())
    {
        for (int f = 250; f <= 20000; f += 250)
            candidate (f);
    }
    else
    {
        // Gives 1 to 9, 10 to 90 and 100 to 900 Hz; the next loop takes over at 1000 Hz, so no
        // line is added twice.
        for (int decade = 1; decade <= 100; decade *= 10)
            for (int m = 1; m <= 9; ++m)
                candidate (m * decade);

        for (int f = 1000; f <= 20000; f += 500)
            candidate (f);
    }

    // The cap also protects the int conversion below, which is undefined for infinite, NaN or huge
    // floats. An unusable maximum becomes 0 and adds no lines; 400000 limits this loop to 380
    // steps.
    const float cap = (std::isfinite (axis.maxHz) && axis.maxHz >= 0.0f) ? std::min (axis.maxHz, 400000.0f) : 0.0f;
    for (int f = 21000; f <= (int) cap; f += 1000)
        candidate (f);

    return result;
}

const std::array<const char*, 12> noteNames { { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" } };

juce::String frequencyToNoteName (float hz)
{
    if (! (hz >= 8.18f))
        return {};

    // Semitones counted from A4 as note 69. 445 Hz gives about 69.196, so the nearest note is 69
    // and the rest rounds to 20 cents: "A4 +20¢".
    const double semitones = 12.0 * std::log2 ((double) hz / 440.0) + 69.0;
    const int note = (int) std::lround (semitones);
    const int cents = (int) std::lround ((semitones - note) * 100.0);

    juce::String text (noteNames[(size_t) (((note % 12) + 12) % 12)]);
    // Octave numbers start at -1 for note 0, so 69 / 12 - 1 gives 4. The lower limit of 8.18 Hz
    // keeps note from being negative, where the division would round the wrong way.
    text << (note / 12 - 1);

    // A negative number brings its own minus sign, so only the plus is written here.
    if (cents != 0)
        text << (cents > 0 ? " +" : " ") << cents << juce::String::charToString ((juce::juce_wchar) 0x00a2);

    return text;
}

//==============================================================================
bool isBlackKey (int note) noexcept
{
    // In C++ the remainder of a negative number is negative, hence the second modulo: -1 becomes
    // 11, a white B.
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

double noteToFrequency (double note) noexcept
{
    return 440.0 * std::exp2 ((note - 69.0) / 12.0);
}

double keyLowerEdgeHz (int note) noexcept
{
    // White keys meet in the middle of the black key between them, while a black key keeps half a
    // semitone on each side. C (60) runs from 59.5 to 61 and C# (61) from 60.5 to 61.5, so black
    // keys overlap their white neighbours and belong on top.
    return noteToFrequency (isBlackKey (note - 1) ? note - 1.0 : note - 0.5);
}

double keyUpperEdgeHz (int note) noexcept
{
    return noteToFrequency (isBlackKey (note + 1) ? note + 1.0 : note + 0.5);
}
