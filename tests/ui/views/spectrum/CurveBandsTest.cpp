// The area a frame repaints, from where the curves of the old and the new picture lie.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/views/spectrum/CurveBands.h"

namespace
{
const juce::Rectangle<int> plot (40, 24, 1038, 526);
constexpr int margin = 3;

/** An open curve across the plot (plot coordinates), a point every 4 px, at the height the function gives. */
juce::Path curve (const std::function<float (float)>& heightAt)
{
    juce::Path p;
    p.startNewSubPath (0.0f, heightAt (0.0f));
    for (float x = 4.0f; x <= (float) plot.getWidth(); x += 4.0f)
        p.lineTo (x, heightAt (x));
    return p;
}

std::function<float (float)> flat (float height) { return [=] (float) { return height; }; }

/** Flat at the height, with narrow peaks up to peakTop at the given positions. */
std::function<float (float)> peaks (float height, std::vector<float> at, float peakTop)
{
    return [=] (float x)
    {
        for (const float p : at)
            if (std::abs (x - p) < 6.0f)
                return peakTop;
        return height;
    };
}

CurveBands bandsOf (const std::vector<juce::Path>& paths)
{
    CurveBands bands (plot);
    for (const auto& p : paths)
        bands.addPath (p, plot.getPosition().toFloat());
    return bands;
}

juce::Point<int> at (int plotX, int plotY) { return plot.getPosition() + juce::Point<int> (plotX, plotY); }
} // namespace

// The area holds every point of a changed curve in either picture, leaves out a curve that is the
// same in both (a silent channel resting on the floor), and is made of few rectangles.
TEST (CurveBands, TheAreaHoldsTheChangedCurvesOnly)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Path> before, after;
        std::vector<juce::Point<int>> mustCover, mustLeaveOut;
    };

    std::vector<float> twenty;
    std::vector<juce::Point<int>> twentyPeaks;
    for (int i = 0; i < 20; ++i)
    {
        twenty.push_back (20.0f + 50.0f * (float) i);
        twentyPeaks.push_back (at (20 + 50 * i, 200));
    }

    const auto floor = curve (flat (520.0f));
    const std::vector<Case> cases {
        { "the same pictures", { curve (flat (300.0f)), floor }, { curve (flat (300.0f)), floor }, {}, { at (500, 300), at (500, 520) } },
        { "a moving curve over one resting on the floor", { curve (peaks (300.0f, { 500.0f }, 120.0f)), floor },
          { curve (peaks (301.0f, { 500.0f }, 100.0f)), floor },
          { at (500, 100), at (500, 200), at (20, 300), at (1000, 301) }, { at (100, 520), at (900, 520), at (300, 400) } },
        { "twenty peaks rose", { curve (peaks (400.0f, twenty, 200.0f)) }, { curve (peaks (400.0f, twenty, 199.0f)) },
          twentyPeaks, { at (500, 450) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto area = bandsOf (c.after).differingArea (bandsOf (c.before), margin);

        EXPECT_LE (area.getNumRectangles(), CurveBands::maxRectangles);
        EXPECT_TRUE (area.isEmpty() || plot.contains (area.getBounds()));
        for (const auto& p : c.mustCover)
            EXPECT_TRUE (area.containsPoint (p)) << "not repainted: " << p.toString();
        for (const auto& p : c.mustLeaveOut)
            EXPECT_FALSE (area.containsPoint (p)) << "repainted: " << p.toString();
    }
}
