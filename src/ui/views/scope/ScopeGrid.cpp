/*
 * Paints the oscilloscope's background lines and labels from a Spec. paint turns zoom and scroll
 * into the visible time span t0 .. t1 in milliseconds, then draws the amplitude guides, the time
 * lines and the texts in that order. Time lines and time labels share timeToX, so a label stays
 * centred on its line. The amplitude guides stand at fixed heights; the vertical scale changes the
 * numbers beside them instead.
 */
#include "ui/views/scope/ScopeGrid.h"

#include <cmath>

#include "ui/look/Typography.h"
#include "ui/views/scope/ScopeGeometry.h"

namespace
{
void horizontalLine (juce::Graphics& g, const juce::Rectangle<float>& plot, float y, juce::Colour c)
{
    g.setColour (c);
    // Truncated to whole coordinates so that the line does not blur across two rows.
    g.fillRect (juce::Rectangle<float> (std::trunc (plot.getX()), std::trunc (y), std::trunc (plot.getWidth()), 1.0f));
}

void drawLaneGuides (juce::Graphics& g, const ScopeGrid::Spec& s)
{
    const auto& plot = s.plot;
    const auto strong = s.gridColour.withAlpha ((juce::uint8) 204);
    const auto normal = s.gridColour.withAlpha ((juce::uint8) 128);
    const auto faint = s.gridColour.withAlpha ((juce::uint8) 77);

    // Split lanes get just their centre and edges, without the finer subdivisions.
    if (s.split)
    {
        for (int trace = 1; trace <= 2; ++trace)
        {
            const auto lane = ScopeGeometry::laneFor (trace, true, plot.getY(), plot.getHeight());
            horizontalLine (g, plot, lane.centre, strong);
            horizontalLine (g, plot, lane.centre - lane.halfHeight, normal);
            horizontalLine (g, plot, lane.centre + lane.halfHeight, normal);
        }
        // Both lanes have an edge here, so the divider is painted last, over those two lines.
        horizontalLine (g, plot, plot.getY() + plot.getHeight() * 0.5f, strong);
        return;
    }

    const auto lane = ScopeGeometry::laneFor (1, false, plot.getY(), plot.getHeight());
    horizontalLine (g, plot, lane.centre, strong);
    // Fractions of the half height, not amplitudes: 1.0 is the plot's edge whatever the scale.
    for (float f : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        horizontalLine (g, plot, lane.centre - lane.halfHeight * f, normal);
        horizontalLine (g, plot, lane.centre + lane.halfHeight * f, normal);
    }
    for (float f : { 0.125f, 0.375f, 0.625f, 0.875f })
    {
        horizontalLine (g, plot, lane.centre - lane.halfHeight * f, faint);
        horizontalLine (g, plot, lane.centre + lane.halfHeight * f, faint);
    }

    // Below 1x a full-scale sample no longer reaches the edge: mark where it does reach.
    if (s.verticalScale < 1.0f)
    {
        // With a scale of 0.75 and a half height of 100, the marks stand 75 from the centre.
        const auto mark = s.scaleColour.withAlpha ((juce::uint8) 191);
        horizontalLine (g, plot, lane.centre - lane.halfHeight * s.verticalScale, mark);
        horizontalLine (g, plot, lane.centre + lane.halfHeight * s.verticalScale, mark);
    }
}

float timeToX (const juce::Rectangle<float>& plot, double t, double t0, double t1)
{
    // Callers must make sure that t1 > t0, or this divides by zero. With the plot at x 40 and 400
    // wide, 1250 ms in a span of 1000 .. 1500 lands at 240.
    return std::trunc (plot.getX() + plot.getWidth() * (float) ((t - t0) / (t1 - t0)));
}

void drawTimeGrid (juce::Graphics& g, const ScopeGrid::Spec& s, double t0, double t1)
{
    // The unzoomed window has 8 major parts of 4 minor ones each; zooming in spreads these lines
    // out and adds none.
    const double major = s.windowMs / 8.0;
    const double minor = major / 4.0;
    // The negated tests also stop on NaN, before the casts to integer below.
    if (! (minor > 0.0) || ! (t1 > t0))
        return;

    // A little slack so that a line exactly on the span's edge survives rounding.
    const double eps = minor * 1.0e-6;
    // Lines are numbered from the window's start, not the visible edge, so major lines stay major
    // while scrolling. A 2000 ms window showing 1000 .. 1500 has minor steps of 62.5 ms: k runs
    // from 16 to 24, and 16, 20 and 24 are major.
    const auto first = (long long) std::ceil ((t0 - eps) / minor);
    const auto last = (long long) std::floor ((t1 + eps) / minor);

    for (auto k = first; k <= last; ++k)
    {
        const bool isMajor = k % 4 == 0;
        g.setColour (s.scaleColour.withAlpha ((juce::uint8) (isMajor ? 128 : 76)));
        g.fillRect (juce::Rectangle<float> (timeToX (s.plot, (double) k * minor, t0, t1), std::trunc (s.plot.getY()),
                                            1.0f, std::trunc (s.plot.getHeight())));
    }
}

void drawAmplitudeLabel (juce::Graphics& g, const ScopeGrid::Spec& s, float y, float value)
{
    // The box ends 4 px left of the plot, within the 40 px margin of plotBoundsFor, and is centred
    // on y.
    g.drawText (ScopeGeometry::amplitudeLabelText (value, s.verticalScale),
                juce::Rectangle<float> (s.plot.getX() - 40.0f, y - 6.0f, 36.0f, 12.0f),
                juce::Justification::centredRight, true);
}

void drawLabels (juce::Graphics& g, const ScopeGrid::Spec& s, double t0, double t1)
{
    const auto& plot = s.plot;
    g.setColour (s.scaleColour);
    g.setFont (Typography::makeLightFont (12.0f));

    if (s.split)
    {
        for (int trace = 1; trace <= 2; ++trace)
        {
            const auto lane = ScopeGeometry::laneFor (trace, true, plot.getY(), plot.getHeight());
            // The value passed is the height in units of the lane's half; the text divides it by
            // the scale, so at 0.5 the top edge reads 2.00.
            drawAmplitudeLabel (g, s, lane.centre - lane.halfHeight, 1.0f);
            drawAmplitudeLabel (g, s, lane.centre, 0.0f);
            drawAmplitudeLabel (g, s, lane.centre + lane.halfHeight, -1.0f);
        }
    }
    else
    {
        drawAmplitudeLabel (g, s, plot.getY() + plot.getHeight() * 0.5f, 0.0f);
        drawAmplitudeLabel (g, s, plot.getY(), 1.0f);
        drawAmplitudeLabel (g, s, plot.getBottom(), -1.0f);
        // A quarter of the plot's height is half of the half height, hence 0.5.
        drawAmplitudeLabel (g, s, plot.getY() + plot.getHeight() * 0.25f, 0.5f);
        drawAmplitudeLabel (g, s, plot.getY() + plot.getHeight() * 0.75f, -0.5f);
    }

    const double major = s.windowMs / 8.0;
    if (! (major > 0.0) || ! (t1 > t0))
        return;

    // Same slack idea as for the lines, so that the label at the span's edge is not lost.
    const double eps = major * 1.0e-6;
    const int stride = ScopeGeometry::labelStride (s.zoom);
    const auto first = (long long) std::ceil ((t0 - eps) / major);
    const auto last = (long long) std::floor ((t1 + eps) / major);

    // The stride counts from the first visible major line. A full 2000 ms window at zoom 1 labels
    // k = 0, 2, 4, 6 and 8: 0ms, 500ms, 1.0s, 1.5s and 2.0s.
    for (auto k = first; k <= last; k += stride)
    {
        const double t = (double) k * major;
        const float x = timeToX (plot, t, t0, t1);
        g.drawText (ScopeGeometry::timeLabelText (t), juce::Rectangle<float> (x - 24.0f, plot.getBottom() + 2.0f, 48.0f, 14.0f),
                    juce::Justification::centred, true);
    }
}
} // namespace

namespace ScopeGrid
{
void paint (juce::Graphics& g, const Spec& spec)
{
    // An empty plot gets neither lines nor labels.
    if (spec.plot.getWidth() <= 0.0f || spec.plot.getHeight() <= 0.0f)
        return;

    const double z = juce::jmax (1.0f, spec.zoom);
    const double s = ScopeGeometry::limitScroll (spec.scroll, (float) z);
    const double t0 = s * spec.windowMs;
    // The same span as ScopeGeometry::visibleRange, in milliseconds instead of trace positions;
    // the two formulas must stay in step. 2000 ms at zoom 4 and scroll 0.5 shows 1000 .. 1500.
    const double t1 = (s + 1.0 / z) * spec.windowMs;

    drawLaneGuides (g, spec);
    drawTimeGrid (g, spec, t0, t1);
    drawLabels (g, spec, t0, t1);
}
} // namespace ScopeGrid
