/*
 * Turns component sizes, zoom and scroll into plot coordinates, and values into label text. Scroll
 * is the fraction of the window hidden to the left, and limitScroll bounds it for the trace range
 * and the scroll thumb alike. Values map to y through a Lane, and amplitudeAt runs that mapping
 * backwards for the read-out. Nothing is stored between calls.
 */
#include "ui/views/scope/ScopeGeometry.h"

#include <cmath>

namespace ScopeGeometry
{
juce::Rectangle<float> plotBoundsFor (int width, int height) noexcept
{
    const int w = juce::jmax (0, juce::jmax (0, width - 40) - 22);
    const int h = juce::jmax (0, juce::jmax (0, height - 24) - 26);
    return { 40.0f, 24.0f, (float) w, (float) h };
}

float limitScroll (float scroll, float zoom) noexcept
{
    // At zoom 4 a quarter of the window is visible, so scroll stops at 0.75.
    const float maxScroll = zoom > 1.0f ? 1.0f - 1.0f / zoom : 0.0f;
    return juce::jlimit (0.0f, maxScroll, std::isfinite (scroll) ? scroll : 0.0f);
}

VisibleRange visibleRange (int traceLength, float zoom, float scroll) noexcept
{
    const double z = zoom >= 1.0f ? (double) zoom : 1.0;
    const double s = limitScroll (scroll, (float) z);
    // 1000 positions at zoom 4 and scroll 0.5 give [500, 750).
    const int start = (int) ((double) traceLength * s);
    const int end = juce::jmin ((int) ((s + 1.0 / z) * (double) traceLength), traceLength);
    return { start, end };
}

float Lane::yOf (float value, float verticalScale) const noexcept
{
    const float y = centre - halfHeight * value * verticalScale;
    // NaN and infinity land on the centre line, so a bad sample cannot reach the drawing as a
    // coordinate.
    return juce::jlimit (centre - halfHeight, centre + halfHeight, std::isfinite (y) ? y : centre);
}

Lane laneFor (int trace, bool split, float top, float height) noexcept
{
    if (! split)
        return { top + height * 0.5f, height * 0.5f };

    // A band 400 high from 0 puts the centres at 100 and 300, each reaching 100 either way.
    return { top + height * (trace == 2 ? 0.75f : 0.25f), height * 0.25f };
}

int labelStride (float zoom) noexcept
{
    // Every second line is labelled up to a zoom of about 1.33, and each one beyond that.
    return juce::jmax (1, (int) std::round (2.0f / juce::jmax (1.0f, zoom)));
}

juce::String timeLabelText (double ms)
{
    if (ms < 1000.0)
        return juce::String ((long long) std::llround (ms)) + "ms";

    // Tenths rounded half away from zero: 1250 ms reads 1.3s, not printf's 1.2s.
    return juce::String (std::round (ms / 100.0) / 10.0, 1) + "s";
}

juce::String amplitudeLabelText (float value, float verticalScale)
{
    if (value == 0.0f)
        return "0";

    return juce::String (value / verticalScale, 2);
}

juce::String offsetBadgeText (double offsetBeats, double divisionBeats, double bpm)
{
    if (! (divisionBeats > 0.0) || ! (bpm > 0.0))
        return {};

    // fmod keeps the sign, so a negative offset is moved up one division: -0.25 beats of 1 becomes
    // 0.75, which is 375 ms at 120 bpm.
    const double u = std::fmod (offsetBeats, divisionBeats) + (offsetBeats < 0.0 ? divisionBeats : 0.0);
    const double ms = u * 60000.0 / bpm;
    // A negative whole multiple comes out as a full division rather than 0; the second test
    // catches it.
    if (! (ms >= 0.5) || divisionBeats - u < 1.0e-6)
        return {};

    // juce::String (value, 0) is JUCE's default format with all its decimals, not none.
    const auto shown = ms < 100.0 ? juce::String (ms, 1) : juce::String (juce::roundToInt (ms));
    return "Offset " + shown + " ms";
}

float amplitudeAt (float y, juce::Rectangle<float> plot, bool split, float verticalScale) noexcept
{
    const float ly = juce::jlimit (plot.getY(), plot.getBottom(), y);
    // The exact middle counts as the lower lane.
    const bool lower = split && ly - plot.getY() >= plot.getHeight() * 0.5f;
    const auto lane = laneFor (lower ? 2 : 1, split, plot.getY(), plot.getHeight());
    const float divisor = lane.halfHeight * verticalScale;
    return divisor > 0.0f ? (lane.centre - ly) / divisor : 0.0f;
}

juce::String levelText (float amplitude)
{
    const float a = std::abs (amplitude);
    // Written negated so that NaN also takes this branch.
    if (! (a >= 1.0e-5f))
        return "-inf dB";

    const float db = 20.0f * std::log10 (a);
    // Rounded first, so that a level just below 0 that prints as 0.0 takes no sign.
    const float shown = std::round (db * 10.0f) / 10.0f;
    // The number brings its own minus, so just the plus is added.
    return (shown > 0.0f ? "+" : "") + juce::String (shown, 1) + " dB";
}

juce::String amplitudeText (float amplitude)
{
    return juce::String (amplitude, 3);
}

juce::Rectangle<float> scrollStripBounds (juce::Rectangle<float> plot) noexcept
{
    // The strip lies inside the plot's bottom edge, so hit tests must try it before the plot.
    return { plot.getX() + 1.0f, plot.getBottom() - 7.0f, plot.getWidth() - 2.0f, 6.0f };
}

juce::Rectangle<float> scrollThumbBounds (juce::Rectangle<float> plot, float zoom, float scroll) noexcept
{
    const auto strip = scrollStripBounds (plot);
    const float z = juce::jmax (1.0f, zoom);
    const float thumbWidth = juce::jmax (16.0f, strip.getWidth() / z);
    const float range = 1.0f - 1.0f / z;
    const float s = limitScroll (scroll, z);
    // The thumb has a minimum width, so scroll is mapped onto the travel left over: strip 400,
    // zoom 4 and scroll 0.375 give 300 * 0.5 = 150.
    const float x = strip.getX() + (range > 0.0f ? (strip.getWidth() - thumbWidth) * s / range : 0.0f);
    return { x, strip.getY(), thumbWidth, strip.getHeight() };
}
} // namespace ScopeGeometry
