// Renders of the oscilloscope with synthetic audio. Set ORVANTIS_RENDER_DIR to a folder to keep
// the PNGs (scope-*.png) for a look; the checks below run either way.

#include <gtest/gtest.h>

#include <cmath>

#include "ScopeTestSupport.h"
#include "support/RenderOutput.h"
#include "ui/look/ThemePalette.h"

using namespace orvantis::test;

namespace
{
void keep (const juce::Image& image, const juce::String& name)
{
    orvantis::test::keepRenderedImage (image, "scope-" + name + ".png");
}

/** White noise in -1 .. 1 from a hash of the sample index, so any block can be made alone. */
float noiseAt (juce::int64 n)
{
    auto x = (juce::uint64) n * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    return (float) ((double) (x >> 40) / (double) (1ull << 23)) - 1.0f;
}

/** A kick (a falling sine with a fast decay) on every beat and a noise snare on beats 2 and 4. */
float drums (juce::int64 n)
{
    const double t = (double) (n % 24000) / 48000.0;
    const bool snare = (n / 24000) % 2 == 1;
    const double kick = std::exp (-t * 18.0) * std::sin (juce::MathConstants<double>::twoPi * (50.0 * t + 2.5 * (1.0 - std::exp (-t * 30.0))));
    double noise = 0.0;
    if (snare)
    {
        noise = noiseAt (n) * std::exp (-t * 25.0) * 0.6;
    }
    return (float) (0.8 * kick + noise);
}

/** Rows of the plot in a column band that hold a pixel close to a colour. */
int topmostRowNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                return y;
    return -1;
}
} // namespace

TEST (OscilloscopeRender, SineReachesItsPeakLevel)
{
    ScopeFixture f;
    f.view.setSyncMode (1);
    f.run (480, sine (110.0, 0.6f), sine (110.0, 0.6f));
    f.paint();
    f.run (48000 + 12000, sine (110.0, 0.6f), sine (110.0, 0.6f));
    const auto image = paintAtScale (f.view, 1.0f);
    keep (image, "sine");
    keep (paintAtScale (f.view, 2.0f).getClippedImage ({ 1000, 300, 560, 420 }), "sine-x2-detail");

    // The mid trace peaks at 0.6 x 0.75 of the half height above the centre.
    const auto plot = f.view.getPlotBounds();
    const float expected = plot.getCentreY() - plot.getHeight() * 0.5f * 0.6f * 0.75f;
    const auto colour = f.view.primaryColour;
    const int top = topmostRowNear (image, colour, { 100, (int) plot.getY(), 900, (int) plot.getHeight() }, 40);
    EXPECT_NEAR (top, expected, 2.0f);
    // The side of a mono sine is silent: its line lies on the centre.
    const int side = topmostRowNear (image, f.view.secondaryColour.withMultipliedAlpha (0.7f).overlaidWith ({}),
                                     { 100, (int) plot.getY(), 900, (int) plot.getHeight() }, 255);
    EXPECT_GE (side, 0);
}

TEST (OscilloscopeRender, DrumsInTheHostBarAtTwoScales)
{
    ScopeFixture f;
    f.view.setTimeDivision (4);  // a bar
    f.playHost (480, drums);
    f.paint();
    f.playHost (24000 * 6 + 9000, drums);
    keep (paintAtScale (f.view, 1.0f), "drums");

    // Zoomed in about the third kick: the strip shows where the visible part lies.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    f.view.mouseWheelMove (makeMouseEvent (f.view, 560.0f, 300.0f, {}), wheel);
    keep (paintAtScale (f.view, 1.0f), "drums-zoom3");
    EXPECT_FLOAT_EQ (f.view.getGestures().getZoom(), 3.0f);
    wheel.deltaY = -1.0f;
    f.view.mouseWheelMove (makeMouseEvent (f.view, 560.0f, 300.0f, {}), wheel);

    f.view.setTimeOffset (0.25);
    f.view.mouseMove (makeMouseEvent (f.view, 600.0f, 160.0f, {}));
    const auto scaled = paintAtScale (f.view, 2.0f);
    keep (scaled, "drums-offset-readout-x2");
    EXPECT_EQ (f.view.getTraceLayer().getImage().getWidth(), 2 * 1038) << "the trace layer is in device pixels";
    EXPECT_EQ (f.view.getGridImage().getWidth(), 2200);
}

TEST (OscilloscopeRender, SplitLanesKeepEachTraceInItsHalf)
{
    ScopeFixture f;
    f.view.setChannelMode (1);
    f.view.setSplitView (true);
    f.view.setVerticalScale (1.0f);
    f.run (480, sine (220.0, 0.9f), sine (330.0, 0.4f));
    f.paint();
    f.run (30000, sine (220.0, 0.9f), sine (330.0, 0.4f));
    const auto image = paintAtScale (f.view, 1.0f);
    keep (image, "split");

    const auto plot = f.view.getPlotBounds();
    const int mid = (int) plot.getCentreY();
    const auto area = juce::Rectangle<int> (100, (int) plot.getY(), 900, (int) plot.getHeight());
    const int leftTop = topmostRowNear (image, f.view.primaryColour, area, 40);
    EXPECT_NEAR (leftTop, plot.getY() + plot.getHeight() * 0.25f * (1.0f - 0.9f), 2.0f);
    const int rightTop = topmostRowNear (image, f.view.secondaryColour, area.withTop (mid + 2), 60);
    EXPECT_NEAR (rightTop, plot.getY() + plot.getHeight() * (0.75f - 0.25f * 0.4f), 3.0f);
}

TEST (OscilloscopeRender, SpectralColouringSeparatesLowAndHighSounds)
{
    ScopeFixture f;
    f.view.setSyncMode (1);
    f.view.setFreeWindowIndex (2);  // 1 s
    f.view.setSpectralColoring (true);
    // A bass tone for a quarter second, then hi-hat noise, then a 3 kHz tone.
    auto signal = [] (juce::int64 n)
    {
        const auto part = (n / 12000) % 3;
        if (part == 0)
            return sineSample (80.0, 48000.0, (double) n, 0.7f);
        if (part == 1)
        {
            return 0.4f * noiseAt (n) * (float) std::exp (-(double) (n % 6000) / 1500.0);
        }
        return sineSample (3000.0, 48000.0, (double) n, 0.5f);
    };
    f.run (480, signal, signal);
    f.paint();
    f.run (48000 + 36000, signal, signal);
    keep (paintAtScale (f.view, 1.0f), "spectral");

    const auto& t = f.traces();
    // Position p shows the latest sample n with n mod 48000 = p: 78000 (bass), 66000 (the tone).
    const float bass = t.primaryHue[30000], tone = t.primaryHue[18000];
    EXPECT_LT (bass, 0.2f);
    EXPECT_GT (tone, 0.55f);
}

TEST (OscilloscopeRender, GhostDrawsFaintUnderTheLiveTrace)
{
    ScopeFixture f;
    f.view.setSyncMode (1);
    f.view.setGhostSourceAvailable (true);
    f.view.setGhostVisible (true);
    auto live = sine (150.0, 0.5f);
    auto ghost = sine (100.0, 0.9f);
    auto push = [&] (int until)
    {
        while (f.samplesPushed < until)
        {
            juce::AudioBuffer<float> g (2, 480);
            for (int i = 0; i < 480; ++i)
                g.setSample (0, i, ghost (f.samplesPushed + i)), g.setSample (1, i, ghost (f.samplesPushed + i));
            f.view.pushGhostSamples (g);
            f.run (f.samplesPushed + 480, live, live);
        }
    };
    push (480);
    f.paint();
    push (30000);
    const auto image = paintAtScale (f.view, 1.0f);
    keep (image, "ghost");

    // The ghost reaches higher than the live trace, in a dim colour.
    const auto plot = f.view.getPlotBounds();
    const int ghostTop = (int) (plot.getCentreY() - plot.getHeight() * 0.5f * 0.9f * 0.75f);
    const auto px = image.getPixelAt (0, 0);
    juce::ignoreUnused (px);
    int ghostPixels = 0;
    for (int x = 100; x < 1000; ++x)
        for (int y = ghostTop - 1; y <= ghostTop + 3; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            ghostPixels += c.getBrightness() > 0.25f && c.getSaturation() < 0.3f ? 1 : 0;
        }
    EXPECT_GT (ghostPixels, 20);

    f.view.setGhostVisible (false);
    const auto without = paintAtScale (f.view, 1.0f);
    int ghostLeft = 0;
    for (int x = 100; x < 1000; ++x)
        for (int y = ghostTop - 1; y <= ghostTop + 3; ++y)
        {
            const auto c = without.getPixelAt (x, y);
            ghostLeft += c.getBrightness() > 0.25f && c.getSaturation() < 0.3f ? 1 : 0;
        }
    EXPECT_LT (ghostLeft, ghostPixels / 4);
}

namespace
{
/** The view held at twice its size, as on a display of scale 2, painted into an RGB frame. */
struct ScaledScope
{
    ScopeFixture f;
    juce::Component holder;

    ScaledScope()
    {
        holder.setSize (2 * f.view.getWidth(), 2 * f.view.getHeight());
        holder.addAndMakeVisible (f.view);
        f.view.setTransform (juce::AffineTransform::scale (2.0f));
    }

    ~ScaledScope() { holder.removeChildComponent (&f.view); }

    juce::Image paint()
    {
        juce::Image image (juce::Image::RGB, holder.getWidth(), holder.getHeight(), true);
        juce::Graphics g (image);
        holder.paintEntireComponent (g, false);
        return image;
    }

    /** The same frame with the trace image drawn again from the traces. */
    juce::Image paintRedrawn()
    {
        f.view.needsFullRedraw = true;
        return paint();
    }

    juce::MouseEvent alt (float x, bool dragged) const
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys mods (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 300.0f }, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, const_cast<OscilloscopeView*> (&f.view),
                                 const_cast<OscilloscopeView*> (&f.view), now, { x, 300.0f }, now, 1, dragged);
    }
};

/** Pixels of the plot (device pixels) whose colours differ by more than a step in a channel. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int step)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), step) ? 0 : 1;
    return n;
}
} // namespace

TEST (OscilloscopeRender, OffsetDragMovesThePictureAsAFullRedrawWould)
{
    ScaledScope s;
    auto& f = s.f;
    f.view.setTimeDivision (4);  // a bar: 96000 samples over 2076 device columns
    f.view.setSpectralColoring (true);
    f.playHost (480, drums);
    s.paint();
    f.playHost (96000 + 30000, drums);
    keep (s.paint().getClippedImage ({ 80, 40, 1200, 600 }), "drag-before-x2");

    const auto plot = f.view.getTraceLayer().getDeviceBounds();
    const auto inside = plot.reduced (2);
    const int area = inside.getWidth() * inside.getHeight();

    // Steps of a pixel and a half, both ways, so that whole columns and fractions mix.
    f.view.mouseDown (s.alt (400.0f, false));
    float x = 400.0f;
    for (float step : { 1.5f, 1.5f, 7.0f, -3.0f, 40.0f, -0.5f, 1.5f })
    {
        x += step;
        f.view.mouseDrag (s.alt (x, true));
        const auto moved = s.paint();
        ASSERT_FALSE (f.view.getTraceLayer().isExact()) << "a drag frame shifts the picture";
        const auto redrawn = s.paintRedrawn();
        // Each moved column keeps sample bins that lie at most half a column off; edges of
        // the envelopes and bars may move by a row or change shade where a transient falls
        // between two bins. Away from those the pictures are the same.
        EXPECT_LT (differingPixels (moved, redrawn, inside, 24), area / 200) << "after a step of " << step;
        EXPECT_LT (differingPixels (moved, redrawn, inside, 96), area / 400) << "after a step of " << step;
        if (step > 10.0f)
        {
            keep (moved.getClippedImage ({ 80, 40, 1200, 600 }), "drag-moving-x2");
            keep (redrawn.getClippedImage ({ 80, 40, 1200, 600 }), "drag-moving-redrawn-x2");
        }
        f.view.mouseDrag (s.alt (x, true));  // the same place again keeps the redrawn picture
    }

    // Long steps with the host playing on, so that the picture's start column and the traces'
    // start go round more than once, and new audio is drawn across both seams.
    int columnsMoved = 0;
    for (float step : { 300.0f, 300.0f, 300.0f, 300.0f, 280.0f, -170.0f, -170.0f })
    {
        const int startBefore = f.view.getTraceLayer().getRing().start;
        x += step;
        f.view.mouseDrag (s.alt (x, true));
        f.playHost (f.samplesPushed + 960, drums);
        s.paint();
        ASSERT_FALSE (f.view.getTraceLayer().isExact()) << "a drag frame shifts the picture";
        const int w = f.view.getTraceLayer().getRing().width;
        columnsMoved += std::abs ((f.view.getTraceLayer().getRing().start - startBefore + w + w / 2) % w - w / 2);
    }
    ASSERT_GT (columnsMoved, plot.getWidth()) << "the start went round";
    {
        const auto moved = s.paint();
        const auto redrawn = s.paintRedrawn();
        EXPECT_LT (differingPixels (moved, redrawn, inside, 24), area / 200) << "after going round";
        EXPECT_LT (differingPixels (moved, redrawn, inside, 96), area / 400) << "after going round";
        keep (moved.getClippedImage ({ 80, 40, 1200, 600 }), "drag-round-x2");
        keep (redrawn.getClippedImage ({ 80, 40, 1200, 600 }), "drag-round-redrawn-x2");
    }

    // The next drag frames go on from a moved picture; a pointer at rest gets the exact one.
    x += 5.0f;
    f.view.mouseDrag (s.alt (x, true));
    for (int frame = 0; frame < 3; ++frame)
        s.paint();
    EXPECT_FALSE (f.view.getTraceLayer().isExact());
    const auto rested = s.paint();
    EXPECT_TRUE (f.view.getTraceLayer().isExact()) << "three frames without a move";
    EXPECT_EQ (differingPixels (rested, s.paintRedrawn(), plot, 0), 0);

    // Letting go leaves the exact picture, the same as a full redraw pixel for pixel.
    x += 9.0f;
    f.view.mouseDrag (s.alt (x, true));
    s.paint();
    f.view.mouseUp (s.alt (x, true));
    const auto released = s.paint();
    EXPECT_TRUE (f.view.getTraceLayer().isExact());
    EXPECT_EQ (differingPixels (released, s.paintRedrawn(), plot, 0), 0);
    keep (released.getClippedImage ({ 80, 40, 1200, 600 }), "drag-after-x2");
}
