// The trace layer keeps its columns as a ring. Whatever the ring's start, the picture must be
// the one a layer that never moved draws.

#include <gtest/gtest.h>

#include <cmath>

#include "ScopeTestSupport.h"
#include "ui/look/ThemePalette.h"

using namespace orvantis::test;

namespace
{
constexpr int width = 900, height = 400;

/** A tone whose level swells and falls, so that neighbouring columns differ. */
float swell (juce::int64 n)
{
    const double t = (double) n / 48000.0;
    const double level = 0.2 + 0.7 * std::abs (std::sin (juce::MathConstants<double>::twoPi * 1.3 * t));
    return (float) (level * std::sin (juce::MathConstants<double>::twoPi * (90.0 + 400.0 * std::fmod (t, 0.5)) * t));
}

/** An opaque grid with vertical lines that do not repeat evenly, as under a plot. */
juce::Image makeBackdrop()
{
    juce::Image image (juce::Image::RGB, width + 20, height + 10, false);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101418));
    g.setColour (juce::Colour (0x80708090));
    for (int x = 0; x < width; x += 37 + (x % 5))
        g.fillRect (x, 0, 2, height);
    for (int y = 0; y < height; y += 50)
        g.fillRect (0, y, width, 1);
    return image;
}

juce::Image pictureOf (ScopeTraceLayer& layer)
{
    juce::Image out (juce::Image::RGB, width, height, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::black);
    layer.draw (g, 1.0f, {});
    return out;
}

int differingPixels (const juce::Image& a, const juce::Image& b, int step = 0)
{
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            n += coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), step) ? 0 : 1;
    return n;
}

// A stretch of the ring is drawn moved by whole pixels. JUCE rasterises a stroke's outline in
// float, which keeps fewer bits of a coordinate further from the origin, so an edge pixel may
// change by a few levels; a column in the wrong place changes by far more.
constexpr int roundingStep = 4;
} // namespace

TEST (ScopeTraceLayerRing, AMovedRingDrawsTheSamePictureAsALayerThatNeverMoved)
{
    ScopeFixture f;
    f.view.setSyncMode (1);
    f.view.setFreeWindowIndex (1);  // 500 ms: about 27 samples a column
    f.view.setSpectralColoring (true);
    f.run (48000, swell, swell);
    const auto& traces = f.traces();
    const int n = traces.traceLength;
    ASSERT_GT (n, width);
    const double samplesPerColumn = (double) n / (double) width;
    const auto backdrop = makeBackdrop();

    struct Case
    {
        const char* name;
        std::vector<int> moves;  // in columns, left when positive
        bool composed, bars;
    };
    // The start lands on the first and last columns, past the middle, and round more than once.
    const Case cases[] = {
        { "one left, envelopes", { 1 }, false, false },
        { "one right, composed envelopes", { -1 }, true, false },
        { "a third, composed bars", { 300 }, true, true },
        { "round and back, bars", { 400, 400, 400, -250 }, false, true },
        { "round the ring, composed envelopes", { 440, 440, 440 }, true, false },
    };

    for (const auto& c : cases)
    {
        ScopeTraceLayer::Style style;
        style.spectralColouring = c.bars;
        style.primaryColour = currentPalette.primaryTrace;
        style.secondaryColour = currentPalette.secondaryTrace;

        ScopeTraceLayer still, moved;
        for (auto* layer : { &still, &moved })
        {
            ASSERT_TRUE (layer->prepare ({ 0, 0, width, height }));
            layer->setBackdrop (c.composed ? backdrop : juce::Image());
            layer->drawNewSegments (traces, style, 0, n);
        }
        pictureOf (moved);  // the composite is made on the first draw

        for (int k : c.moves)
            ASSERT_TRUE (moved.shiftPicture (traces, style, (int) std::lround (k * samplesPerColumn))) << c.name;
        const int start = moved.getRing().start;
        ASSERT_NE (start, 0) << c.name;

        if (c.composed)
        {
            // The composite moved with its traces, and only the columns over the grid's
            // vertical lines were composed again: it must equal a composition from scratch.
            const auto incremental = pictureOf (moved);
            moved.setBackdrop (backdrop);
            EXPECT_EQ (differingPixels (incremental, pictureOf (moved)), 0) << c.name;
        }

        moved.drawNewSegments (traces, style, 0, n);
        EXPECT_EQ (differingPixels (pictureOf (still), pictureOf (moved), roundingStep), 0) << c.name << ", start " << start;

        // A redraw of columns on both sides of the seam, with strokes reaching across it.
        const int seam = width - start;
        const int from = (int) (juce::jmax (0, seam - 40) * samplesPerColumn);
        const int to = (int) (juce::jmin (width, seam + 40) * samplesPerColumn);
        for (auto* layer : { &still, &moved })
        {
            layer->clearTraceColumns (traces, style, from, to);
            pictureOf (*layer);
            layer->drawNewSegments (traces, style, from + 100, to);
        }
        EXPECT_EQ (differingPixels (pictureOf (still), pictureOf (moved), roundingStep), 0) << c.name << " across the seam at " << seam;
    }
}
