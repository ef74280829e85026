// Renders of the waterfall with synthetic audio. Set ORVANTIS_RENDER_DIR to a folder to keep the
// PNGs (waterfall-*.png) for a look; the checks below run either way.

#include <gtest/gtest.h>

#include "WaterfallTestFixture.h"
#include "support/RenderOutput.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"

using namespace orvantis::test;

namespace
{
constexpr double rate = 48000.0;

/** A 1100 x 600 view inside a holder that shows it at a device scale, laid out at that scale
    before any audio arrives (as in a window), fed 768 samples per tick. */
struct Scene
{
    explicit Scene (float s) : f (1100, 600, rate), scale (s)
    {
        holder.setSize (juce::roundToInt (1100.0f * scale), juce::roundToInt (600.0f * scale));
        holder.addAndMakeVisible (f.view);
        f.view.setTransform (juce::AffineTransform::scale (scale));
        paint();  // takes up the device scale
    }

    ~Scene() { holder.removeChildComponent (&f.view); }

    void feed (double seconds, const WaterfallSignal& live, const WaterfallSignal& ghost = {})
    {
        f.ticks (live, 768, (int) (seconds * rate / 768.0), ghost);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::RGB, holder.getWidth(), holder.getHeight(), true);
        juce::Graphics g (image);
        holder.paintEntireComponent (g, false);
        return image;
    }

    WaterfallFixture f;
    float scale;
    juce::Component holder;
};

void keep (const juce::Image& image, const juce::String& name)
{
    orvantis::test::keepRenderedImage (image, "waterfall-" + name + ".png");
}

juce::String suffixFor (float scale) { return scale > 1.0f ? "-x2" : ""; }

/** Brightness (sum of the channels) of a pixel. */
int brightnessAt (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return c.getRed() + c.getGreen() + c.getBlue();
}

const auto chord = chordSignal ({ 261.63, 329.63, 392.0, 523.25, 1046.5, 3135.96 }, rate, 0.12f);
} // namespace

TEST (WaterfallRender, SweepRunsWithoutASeamWhereTheRingWraps)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        Scene scene (scale);
        // Up from 50 Hz for longer than the picture holds, so the ring has wrapped.
        scene.feed (5.5, sweepSignal (50.0, 15000.0, 8.0, rate, 0.5f));
        const auto& plot = scene.f.view.getMainPlot();
        ASSERT_NE (plot.writeRow, 0);
        const auto image = scene.paint();
        keep (image, "sweep" + suffixFor (scale));

        // Row by row from the newest down, the sweep's trace (the centre of its lit pixels) only
        // moves left, and never jumps.
        const auto device = plot.deviceBounds;
        float previous = -1.0f;
        int rows = 0;
        for (int y = device.getY(); y < device.getBottom(); ++y)
        {
            double sum = 0.0, weight = 0.0;
            for (int x = device.getX(); x < device.getRight(); ++x)
                if (const int b = brightnessAt (image, x, y); b > 250)
                    sum += (double) x * b, weight += b;

            if (weight == 0.0)
                break;  // older than the first row
            const auto centre = (float) (sum / weight);
            if (previous >= 0.0f)
            {
                ASSERT_LE (centre, previous + 1.0f) << "row " << y << " at scale " << scale;
                ASSERT_GE (centre, previous - 6.0f * scale) << "jump at row " << y << " at scale " << scale;
            }
            previous = centre;
            ++rows;
        }
        EXPECT_GT (rows, device.getHeight() - 10) << "the picture is full";
    }
}

TEST (WaterfallRender, ReassignedChordTonesStaySharp)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        Scene scene (scale);
        scene.feed (2.0, chord);
        const auto image = scene.paint();
        keep (image, "chord" + suffixFor (scale));
        const auto lowTones = juce::Rectangle<int> (370, 24, 140, 100) * scale;  // 250 .. 550 Hz, newest rows
        keep (image.getClippedImage (lowTones).rescaled (lowTones.getWidth() * 4 / (int) scale, lowTones.getHeight() * 4 / (int) scale,
                                                      juce::Graphics::lowResamplingQuality),
              "chord-low-tones-zoomed" + suffixFor (scale));

        // Each tone lights a column or two (two or four device pixels at scale 2), a plain row many.
        const auto& plot = scene.f.view.getMainPlot();
        const auto row = scene.f.newestRow (plot);
        int lit = 0;
        for (const int level : row)
            lit += level > 120 ? 1 : 0;
        EXPECT_LE (lit, 6 * 2 * (int) scale + 2) << scale;
        EXPECT_GE (lit, 6) << scale;

        scene.f.view.setReassignment (false);
        scene.feed (2.0, chord);
        keep (scene.paint(), "chord-plain" + suffixFor (scale));
        int plainLit = 0;
        for (const int level : scene.f.newestRow (plot))
            plainLit += level > 120 ? 1 : 0;
        EXPECT_GT (plainLit, 2 * lit) << scale;
    }
}

TEST (WaterfallRender, SplitShowsTheGhostBelowWithItsBadge)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        Scene scene (scale);
        scene.f.view.setGhostSourceAvailable (true);
        scene.f.view.setGhostVisible (true);
        scene.feed (3.0, chord, sweepSignal (100.0, 8000.0, 3.0, rate, 0.3f));
        scene.f.view.mouseMove (makeMouseEvent (scene.f.view, 600.0f, 420.0f));
        const auto image = scene.paint();
        keep (image, "split-ghost" + suffixFor (scale));

        const auto& ref = scene.f.view.getRefPlot();
        ASSERT_TRUE (ref.image.isValid());
        EXPECT_GT (scene.f.writtenRows (ref), 100);

        // The gap between the halves shows the background, not rows.
        const auto& main = scene.f.view.getMainPlot();
        const int gapY = (main.deviceBounds.getBottom() + ref.deviceBounds.getY()) / 2;
        const auto background = currentPalette.background;
        for (int x = main.deviceBounds.getX() + 3; x < main.deviceBounds.getRight(); x += 97)
            EXPECT_LE (std::abs (image.getPixelAt (x, gapY).getBrightness() - background.getBrightness()), 0.1f) << x;
    }
}

TEST (WaterfallRender, EachSchemeRecoloursTheSamePicture)
{
    Scene scene (1.0f);
    scene.feed (2.0, chord);
    const auto levels = scene.f.view.getMainPlot().levels;
    const char* names[] = { "jet", "fire", "virid", "mono" };

    for (const int scheme : { 1, 2, 3, 0 })
    {
        scene.f.view.setColourScheme (scheme);
        EXPECT_EQ (scene.f.view.getMainPlot().levels, levels);
        const auto image = scene.paint();
        keep (image, juce::String ("scheme-") + names[scheme]);

        const auto& plot = scene.f.view.getMainPlot();
        const int x = plot.deviceBounds.getX() + 10, y = plot.deviceBounds.getY() + 5;
        const auto expected = toColour (scene.f.view.getColourTable()[(size_t) plot.levelAt (10, plot.ringRowAt (5))]);
        EXPECT_EQ (image.getPixelAt (x, y), expected) << names[scheme];
    }
}

TEST (WaterfallRender, RowsAreCopiedNotBlendedWhateverWasPaintedBefore)
{
    WaterfallFixture f (600, 300, rate);
    f.ticks (chord, 768, 40);
    const auto& plot = f.view.getMainPlot();

    juce::Image image (juce::Image::RGB, 600, 300, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white.withAlpha (0.2f));  // as a translucent fill may leave it
        f.view.render (g);
    }

    for (const int x : { 3, 150, 333 })
    {
        const auto expected = toColour (f.view.getColourTable()[(size_t) plot.levelAt (x, plot.ringRowAt (2))]);
        EXPECT_EQ (image.getPixelAt (plot.deviceBounds.getX() + x, plot.deviceBounds.getY() + 2), expected) << x;
    }
}
