#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where things sit on the oscilloscope and what its read-outs say: the plot margins, the
    visible part of a zoomed window, the lanes, the label texts. Pure functions, any thread. */
namespace ScopeGeometry
{
/** The plot inside a component of that size: margins 40 left, 22 right, 24 top, 26 bottom. */
juce::Rectangle<float> plotBoundsFor (int width, int height) noexcept;

/** Scroll kept within 0 .. 1 - 1/zoom. */
float limitScroll (float scroll, float zoom) noexcept;

/** The trace positions [start, end) shown at a zoom and scroll. */
struct VisibleRange
{
    int start = 0, end = 0;
    int length() const noexcept { return end - start; }
};
VisibleRange visibleRange (int traceLength, float zoom, float scroll) noexcept;

/** One trace's band: values -1 .. 1 (times the scale) span centre -/+ halfHeight. */
struct Lane
{
    float centre = 0.0f, halfHeight = 0.0f;

    /** y of a value, limited to the lane. */
    float yOf (float value, float verticalScale) const noexcept;
};
/** The lane of trace 1 or 2 in a band of that height starting at top. */
Lane laneFor (int trace, bool split, float top, float height) noexcept;

/** The time labels stand under every stride-th major line. */
int labelStride (float zoom) noexcept;
/** "250ms", "1.5s". */
juce::String timeLabelText (double ms);
/** An amplitude label: the value divided by the scale, two decimals; "0" for 0. */
juce::String amplitudeLabelText (float value, float verticalScale);

/** "Offset 62.5 ms", or empty when the offset is a whole number of divisions. */
juce::String offsetBadgeText (double offsetBeats, double divisionBeats, double bpm);

/** The amplitude the level read-out shows at y (limited to the plot) in the lane under it. */
float amplitudeAt (float y, juce::Rectangle<float> plot, bool split, float verticalScale) noexcept;
/** "-inf dB" below 1e-5, else "+2.5 dB", "-6.0 dB". */
juce::String levelText (float amplitude);
/** "0.501", "-0.250". */
juce::String amplitudeText (float amplitude);

/** The zoom scroll strip under the plot, and its thumb at a zoom and scroll. */
juce::Rectangle<float> scrollStripBounds (juce::Rectangle<float> plot) noexcept;
juce::Rectangle<float> scrollThumbBounds (juce::Rectangle<float> plot, float zoom, float scroll) noexcept;
} // namespace ScopeGeometry
