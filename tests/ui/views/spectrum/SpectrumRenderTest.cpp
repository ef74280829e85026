// Renders of the analyser with synthetic audio. Set ORVANTIS_RENDER_DIR to a folder to keep the
// PNGs (spectrum-*.png) for a look; the checks below run either way.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "SpectrumTestSignals.h"
#include "support/RenderOutput.h"
#include "support/UiTestHelpers.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"

using namespace orvantis::test;

namespace
{
/** The analyser painted at a device scale: a holder of scale x the size carries it scaled. */
juce::Image renderAt (SpectrumAnalyzer& analyser, float scale)
{
    juce::Component holder;
    holder.setSize (juce::roundToInt (analyser.getWidth() * scale), juce::roundToInt (analyser.getHeight() * scale));
    holder.addAndMakeVisible (analyser);
    analyser.setTransform (juce::AffineTransform::scale (scale));
    juce::Image image (juce::Image::ARGB, holder.getWidth(), holder.getHeight(), true);
    {
        juce::Graphics g (image);
        holder.paintEntireComponent (g, false);
    }
    holder.removeChildComponent (&analyser);
    analyser.setTransform ({});
    return image;
}

void keep (const juce::Image& image, const juce::String& name)
{
    orvantis::test::keepRenderedImage (image, "spectrum-" + name + ".png");
}

float meanLevel (const SpectrumAnalyzer& a, double loHz, double hiHz)
{
    const auto& s = a.getLiveChannel().getCurves().primarySpectrum;
    double sum = 0.0;
    int n = 0;
    for (int i = binOf (a, loHz); i <= binOf (a, hiHz); ++i, ++n)
        sum += s[(size_t) i];
    return (float) (sum / n);
}
} // namespace

TEST (SpectrumRender, SineDrawsItsPeakWhereTheAxisPutsIt)
{
    AnalyserFixture f;
    SineSignal sine (1000.0, 48000.0, 0.25f);  // -12 dB
    for (int i = 0; i < 30; ++i)
        f.tick (sine, 768);

    const auto image = renderAt (f.analyser, 1.0f);
    keep (image, "sine-1k");

    // Against a render of silence, the curve changed pixels only around the tone.
    AnalyserFixture quiet;
    DcSignal silence (0.0f);
    for (int i = 0; i < 30; ++i)
        quiet.tick (silence, 768);
    const auto baseline = renderAt (quiet.analyser, 1.0f);

    const auto plot = f.analyser.getPlotArea();
    const auto& axis = f.analyser.getAxis();
    const int x = (int) (plot.getX() + frequencyToX (axis, 1000.0f, plot.getWidth()));
    const int yPeak = (int) (plot.getY() + dbToY (axis, -12.4f, plot.getHeight()));  // scalloped by 1/3 bin

    auto changed = [&] (juce::Rectangle<int> area)
    {
        int n = 0;
        for (int yy = area.getY(); yy < area.getBottom(); ++yy)
            for (int xx = area.getX(); xx < area.getRight(); ++xx)
                n += coloursNear (image.getPixelAt (xx, yy), baseline.getPixelAt (xx, yy), 24) ? 0 : 1;
        return n;
    };

    EXPECT_GT (changed ({ x - 3, yPeak - 3, 7, 7 }), 0) << "no curve near the -12 dB peak at 1 kHz";
    EXPECT_EQ (changed ({ x - 3, (int) plot.getY(), 7, yPeak - 4 - (int) plot.getY() }), 0) << "curve above the peak";
    EXPECT_EQ (changed ({ (int) plot.getX() + 10, (int) plot.getY() + 10, 400, 400 }), 0) << "curve away from the tone";
}

TEST (SpectrumRender, PinkNoiseFallsThreeDecibelsPerOctave)
{
    AnalyserFixture f;
    f.analyser.setSmoothingMode (1);
    PinkNoiseSignal pink (1.0f);
    for (int i = 0; i < 200; ++i)
        f.tick (pink, 768);

    // Four octaves from 200 Hz to 3.2 kHz: 12 dB less per bin.
    const float low = meanLevel (f.analyser, 180.0, 220.0);
    const float high = meanLevel (f.analyser, 2880.0, 3520.0);
    EXPECT_NEAR (low - high, 12.0f, 1.5f);

    // The "Pink" guide line through the measured 1 kHz level lies along the curve.
    f.analyser.setEnabled (1, true);
    f.analyser.setAnchorDb (1, meanLevel (f.analyser, 950.0, 1050.0));
    f.analyser.setEnabled (0, true);
    f.analyser.setAnchorDb (0, -20.0f);
    keep (renderAt (f.analyser, 1.0f), "pink");

    f.analyser.setFillMode (1);
    f.analyser.setPeakHold (true);
    for (int i = 0; i < 60; ++i)
        f.tick (pink, 768);
    keep (renderAt (f.analyser, 2.0f), "pink-gradient-hold-x2");
}

TEST (SpectrumRender, DeviceScaleTwoDrawsTheLayersAtFullResolution)
{
    AnalyserFixture f;
    SineSignal sine (440.0, 48000.0, 0.5f);
    for (int i = 0; i < 20; ++i)
        f.tick (sine, 768);

    const auto image = renderAt (f.analyser, 2.0f);
    keep (image, "sine-440-x2");
    EXPECT_EQ (f.analyser.getGridLayer().getImage().getWidth(), 2200);
    EXPECT_TRUE (f.analyser.getCurveLayer().isNull());  // curves stroked straight onto the screen

    f.analyser.setHighDpi (false);
    const auto stretched = renderAt (f.analyser, 2.0f);
    EXPECT_EQ (f.analyser.getCurveLayer().getWidth(), 1100);  // drawn at scale 1 and stretched

    // Both ways draw the same curve, one sharper than the other.
    const auto plot = f.analyser.getPlotArea();
    const int x = 2 * (int) (plot.getX() + frequencyToX (f.analyser.getAxis(), 440.0f, plot.getWidth()));
    const int y = 2 * (int) (plot.getY() + dbToY (f.analyser.getAxis(), -20.0f, plot.getHeight()));
    auto brightest = [&] (const juce::Image& im)
    {
        float b = 0.0f;
        for (int dx = -12; dx <= 12; ++dx)
            b = juce::jmax (b, im.getPixelAt (x + dx, y).getBrightness());
        return b;
    };
    EXPECT_GT (brightest (image), 0.5f);
    EXPECT_GT (brightest (stretched), 0.35f);
}

namespace
{
/** Pink noise live, a sine pair as the ghost, ghost shown, peak hold and two guide lines on. */
struct SceneFixture : AnalyserFixture
{
    SceneFixture()
    {
        analyser.setGhostSourceAvailable (true);
        analyser.setGhostVisible (true);
        analyser.setPeakHold (true);
        analyser.setSmoothingMode (2);
        analyser.setEnabled (1, true);
        analyser.setEnabled (3, true);
        analyser.setAnchorDb (1, -40.0f);
        PinkNoiseSignal pink (1.0f);
        SineSignal tone (2500.0, 48000.0, 0.3f);
        for (int i = 0; i < 120; ++i)
            tickBoth (pink, tone, 768);
    }

    juce::MouseEvent at (float x, float y, juce::ModifierKeys mods)
    {
        return makeMouseEvent (analyser, x, y, mods);
    }
};

const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST (SpectrumRender, ScenesWithEveryOverlay)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        const juce::String suffix = scale > 1.0f ? "-x2" : "";

        {
            SceneFixture f;
            f.analyser.mouseDown (f.at (300.0f, 200.0f, leftButton));
            f.analyser.mouseDrag (f.at (700.0f, 320.0f, leftButton));
            ASSERT_TRUE (f.analyser.getPointer().getMeasurement().dragged);
            keep (renderAt (f.analyser, scale), "ghost-hold-lines-measure" + suffix);
        }
        {
            SceneFixture f;
            f.analyser.setPianoKeyboard (true);
            const auto plot = f.analyser.getPlotArea();
            const float mid = plot.getX() + frequencyToX (f.analyser.getAxis(), 1000.0f, plot.getWidth());
            f.analyser.mouseDown (f.at (mid, 10.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::commandModifier)));
            f.analyser.mouseUp (f.at (mid, 10.0f, juce::ModifierKeys::rightButtonModifier));
            ASSERT_EQ (f.analyser.getPointer().getBandAudition().band, 3);  // a kept notch on "Mid"
            f.analyser.mouseMove (f.at (plot.getRight() - 40.0f, plot.getY() + 30.0f, {}));
            keep (renderAt (f.analyser, scale), "notch-hover-keyboard" + suffix);
        }
        {
            SceneFixture f;
            f.analyser.setSplitSpectrum (true);
            f.analyser.setFillMode (2);
            f.analyser.mouseDown (f.at (500.0f, 200.0f, juce::ModifierKeys::rightButtonModifier));
            keep (renderAt (f.analyser, scale), "split-solid-drag-audition" + suffix);
            EXPECT_TRUE (f.analyser.getPointer().getDragAudition().active);
        }
    }
}

TEST (SpectrumRender, ThemePictureShowsThroughTheGrid)
{
    setCurrentTheme (6);  // a theme with its own background picture
    {
        SceneFixture f;
        f.analyser.refreshColours();
        const auto image = renderAt (f.analyser, 1.0f);
        keep (image, "theme-picture");

        // With a picture the grid is a transparent layer over it, not an opaque backdrop.
        EXPECT_TRUE (f.analyser.getGridLayer().getImage().hasAlphaChannel());
    }
    setCurrentTheme (2);

    SceneFixture plain;
    renderAt (plain.analyser, 1.0f);
    EXPECT_FALSE (plain.analyser.getGridLayer().getImage().hasAlphaChannel());
}

// A mono signal leaves the side curve on the floor, and every closed curve runs down its ends and
// along the base of its band: none of that may show as a line along the plot's (or a half's)
// edges, at scale 1 or 2, with or without the split view.
TEST (SpectrumRender, ClosingSegmentsOfTheCurvesNeverShowAlongThePlotEdges)
{
    struct Case { bool split; float scale; };
    for (const auto c : { Case { false, 1.0f }, Case { true, 1.0f }, Case { false, 2.0f }, Case { true, 2.0f } })
    {
        SCOPED_TRACE (testing::Message() << (c.split ? "split" : "single") << " view at scale " << c.scale);
        AnalyserFixture f;
        f.analyser.setSplitSpectrum (c.split);
        f.analyser.setFollowNyquist (false);
        f.analyser.setFrequencyRange (20.0f, 24000.0f);  // the highest bins end on the right edge
        SineSignal sine (1000.0, 48000.0, 0.25f);
        for (int i = 0; i < 30; ++i)
            f.tick (sine, 768);

        const auto image = renderAt (f.analyser, c.scale);
        keep (image, juce::String ("mono-edges-") + (c.split ? "split" : "single") + "-x" + juce::String ((int) c.scale));
        f.analyser.setPrimaryVisible (false);
        f.analyser.setSecondaryVisible (false);
        const auto gridOnly = renderAt (f.analyser, c.scale);

        const auto plot = f.analyser.getPlotArea();
        const int s = (int) c.scale;
        const int left = (int) plot.getX() * s, right = (int) plot.getRight() * s;
        const int top = (int) plot.getY() * s, bottom = (int) plot.getBottom() * s;
        const int middle = (int) std::round (plot.getY() + plot.getHeight() * 0.5f) * s;

        auto differing = [&] (juce::Rectangle<int> area)
        {
            int n = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    n += coloursNear (image.getPixelAt (x, y), gridOnly.getPixelAt (x, y), 8) ? 0 : 1;
            return n;
        };

        EXPECT_EQ (differing ({ left, bottom - s, right - left, s }), 0) << "along the bottom edge";
        EXPECT_EQ (differing ({ right - s, top, s, bottom - top }), 0) << "along the right edge";
        EXPECT_EQ (differing ({ left, top, s, bottom - top }), 0) << "along the left edge";
        if (c.split)
        {
            EXPECT_EQ (differing ({ left, middle - s, right - left, s }), 0) << "along the base of the upper half";
        }

        // The curves themselves are still drawn.
        EXPECT_GT (differing ({ left, top, right - left, bottom - top }), 100);
    }
}

// Every level label of the single view is written, even where two boxes touch: at a 418-pixel
// plot (a 484-pixel view with the piano strip) "+3" and "-3" reach half a pixel into the box of "0".
TEST (SpectrumRender, SingleViewWritesEveryLevelLabel)
{
    AnalyserFixture f (48000.0, 1100, 484);
    f.analyser.setPianoKeyboard (true);
    ASSERT_EQ (f.analyser.getPlotArea().getHeight(), 418.0f);
    const auto image = renderAt (f.analyser, 1.0f);
    keep (image, "level-labels-418");

    const auto plot = f.analyser.getPlotArea();
    const auto& axis = f.analyser.getAxis();
    auto inkNear = [&] (float db)
    {
        // The sign of the label: left of its last digit, clear of the "0" label's text.
        const int y = (int) std::trunc (plot.getY() + dbToY (axis, db, plot.getHeight()));
        const auto margin = image.getPixelAt (2, y);
        int n = 0;
        for (int yy = y - 3; yy <= y + 3; ++yy)
            for (int x = 8; x < 24; ++x)
                n += coloursNear (image.getPixelAt (x, yy), margin, 24) ? 0 : 1;
        return n;
    };

    EXPECT_GT (inkNear (3.0f), 0) << "+3";
    EXPECT_GT (inkNear (-3.0f), 0) << "-3";
    EXPECT_GT (inkNear (-10.0f), 0) << "-10";
}
