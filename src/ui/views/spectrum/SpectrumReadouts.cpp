/*
 * Turns frequencies, levels and pointer positions into the strings, box corners, Q values,
 * response path and zoomed range that the pointer gestures show or apply. No function keeps state,
 * so each result depends on its arguments alone. The box corners come out in the coordinate space
 * of the plot rectangle passed in, while the audition functions measure from the plot's own
 * top-left corner.
 */
#include "ui/views/spectrum/SpectrumReadouts.h"

#include <cmath>

#include "ui/look/NumberText.h"

namespace SpectrumReadout
{
juce::String hoverFrequencyText (float hz)
{
    // The cast truncates, so 440.9 reads "440 Hz" and nothing below the switch to kHz can show as
    // "1000 Hz".
    return hz < 1000.0f ? juce::String ((int) hz) + " Hz" : juce::String (hz / 1000.0, 2) + " kHz";
}

juce::String measurementFrequencyText (float hz)
{
    return hz < 1000.0f ? juce::String (juce::roundToInt (hz)) + " Hz" : juce::String (hz / 1000.0, 2) + " kHz";
}

juce::String auditionFrequencyText (float hz)
{
    return hz < 1000.0f ? juce::String ((int) hz) + " Hz" : juce::String (hz / 1000.0, 1) + " kHz";
}

juce::String levelText (float db)
{
    return NumberText::fixed (db, 1) + " dB";
}

juce::String auditionLabelText (float hz, float q)
{
    return auditionFrequencyText (hz) + "  Q " + juce::String (q, 1);
}

float slopeBetween (float fs, float ls, float fe, float le)
{
    // The logarithm needs a positive ratio, so a non-positive frequency at either end gives a
    // slope of 0.
    if (fs <= 0.0f || fe <= 0.0f)
        return 0.0f;

    const float octaves = std::log2 (fe / fs);
    // Ends at nearly the same frequency would divide by almost nothing. From 1000 Hz at -20 dB to
    // 4000 Hz at -26 dB is 2 octaves and -6 dB, so -3 dB/oct; swapping the ends flips both signs
    // and gives the same slope.
    return std::abs (octaves) < 0.001f ? 0.0f : (le - ls) / octaves;
}

namespace
{
juce::String signedTenths (float value)
{
    const auto text = NumberText::fixed (value, 1);
    // Testing the text instead of the value keeps a tiny positive difference that rounds to "0.0"
    // free of a plus sign.
    return (text.startsWithChar ('-') || text == "0.0" ? "" : "+") + text;
}
} // namespace

std::array<juce::String, 4> measurementTexts (float fs, float ls, float fe, float le)
{
    return { measurementFrequencyText (fs) + "   " + NumberText::fixed (ls, 1) + " dB",
             measurementFrequencyText (fe) + "   " + NumberText::fixed (le, 1) + " dB",
             "Diff  " + signedTenths (le - ls) + " dB",
             "Slope  " + signedTenths (slopeBetween (fs, ls, fe, le)) + " dB/oct" };
}

juce::Point<float> hoverBoxOrigin (juce::Point<float> pointer, float w, float k, juce::Rectangle<float> plot)
{
    float x = pointer.x + 12.0f;
    if (plot.getRight() < pointer.x + 12.0f + w)
        x = pointer.x - w - 12.0f;

    x = x < plot.getX() ? plot.getX() : juce::jmin (x, plot.getRight() - w);

    float y = pointer.y - k - 8.0f;
    y = y < plot.getY() ? plot.getY() : juce::jmin (y, plot.getBottom() - k);
    return { x, y };
}

juce::Point<float> measurementBoxOrigin (float xs, float xe, float currentY, float w, float k, juce::Rectangle<float> plot)
{
    // The box goes on the side of the moving end that faces away from the start, which keeps it
    // off the measured span while there is room.
    float x = xs <= xe ? xe + 12.0f : xe - w - 12.0f;
    if (x + w > plot.getRight())
        x = xe - w - 12.0f;
    if (x < plot.getX())
        x = xe + 12.0f;
    // The inner jmax stops the right-hand limit from falling left of the plot when the box is
    // wider than the plot.
    x = juce::jmin (x, juce::jmax (plot.getRight() - w, plot.getX()));

    float y = currentY - k - 8.0f;
    y = y < plot.getY() ? plot.getY() : juce::jmin (y, juce::jmax (plot.getBottom() - k, plot.getY()));
    return { x, y };
}

float auditionQFromY (float y, float h)
{
    const float r = h > 0.0f ? juce::jlimit (0.0f, 1.0f, y / h) : 0.0f;
    // Halfway down the plot r is 0.5 and Q is 5.25; a plot without height counts as its top and
    // gives 10.
    return (1.0f - r) * 9.5f + 0.5f;
}

void buildAuditionResponsePath (juce::Path& out, float w, float h, const FrequencyAxis& axis, float hz, float q)
{
    out.clear();
    out.startNewSubPath (0.0f, h);

    const float lo = std::log2 (axis.minHz);
    const float hi = std::log2 (axis.maxHz);
    const bool emptyRange = axis.maxDb == axis.minDb;

    for (int i = 0; i < 256; ++i)
    {
        // Evenly spaced in log frequency whatever the axis scale, so the peak is always resolved.
        const float f = std::exp2 ((float) i / 255.0f * (hi - lo) + lo);
        // r is 0 at f = hz, which puts the peak at 0 dB. One octave away r is 1.5, so with q = 4
        // the level is -20 log10 (37), about -31.4 dB.
        const float r = f / hz - hz / f;
        const float level = -20.0f * std::log10 (q * q * r * r + 1.0f);
        out.lineTo (frequencyToX (axis, f, w), emptyRange ? 0.0f : dbToY (axis, juce::jmax (level, axis.minDb), h));
    }

    out.lineTo (w, h);
    out.closeSubPath();
}

std::optional<DbRange> zoomedDbRange (float minDb, float maxDb, float delta)
{
    // Both limits scale about 0 dB: a delta of 1 gives 0.92 and turns -90..0 into -82.8..0, while
    // a negative delta widens the range.
    const float factor = juce::jlimit (0.1f, 4.0f, 1.0f - 0.08f * delta);
    const float lo = juce::jlimit (-120.0f, -12.0f, minDb * factor);
    const float hi = juce::jlimit (-24.0f, 12.0f, maxDb * factor);

    // A span under 12 dB is refused, as is a step that the limits cancel: -12..0 with delta 1
    // clamps back to -12..0.
    if (hi - lo < 12.0f || (std::abs (lo - minDb) < 1.0e-4f && std::abs (hi - maxDb) < 1.0e-4f))
        return std::nullopt;

    return DbRange { lo, hi };
}
} // namespace SpectrumReadout
