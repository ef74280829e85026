// Renders of both meter panels. Set ORVANTIS_RENDER_DIR to a folder to keep the PNGs
// (meters-*.png) for a look; the checks below run either way.

#include <gtest/gtest.h>

#include "MeterTestSupport.h"
#include "support/RenderOutput.h"
#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/meters/LufsMeterDrawing.h"
#include "ui/views/meters/LufsMeterFormat.h"
#include "ui/views/meters/LufsMeterPanel.h"
#include "ui/views/meters/StereoMeteringPanel.h"

using namespace orvantis::test;

namespace
{
/** The component painted at a device scale: a holder of scale x the size carries it scaled. */
juce::Image renderAt (juce::Component& c, float scale)
{
    // The scale goes on as a transform, so the component keeps its logical size and layout and
    // only its drawing is enlarged. At scale 2 a 320 x 760 panel gives an image of 640 x 1520.
    juce::Component holder;
    holder.setSize (juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale));
    holder.addAndMakeVisible (c);
    c.setTransform (juce::AffineTransform::scale (scale));
    const auto image = paintToImage (holder);
    // The holder is local, so the component is detached and its transform cleared before
    // returning. The fixture can then be changed and rendered again from the same state.
    holder.removeChildComponent (&c);
    c.setTransform ({});
    return image;
}

void keep (const juce::Image& image, const juce::String& name)
{
    orvantis::test::keepRenderedImage (image, "meters-" + name + ".png");
}

int pixelsNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 12)
{
    return countPixelsNear (image, colour, tolerance, area);
}

// Counts the pixels of an area that differ by more than a tolerance of 16, which lets slight
// blending differences pass. It is meant for two renders of the same size that differ in one
// setting, so that the count isolates what this setting draws.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), 16) ? 0 : 1;
    return n;
}

struct LufsFixture
{
    LufsFixture (int w, int h)
    {
        // Ticks come from the tests alone, so a reading cannot change between setting it and
        // painting it.
        panel.stopTimer();
        panel.setSize (w, h);
    }

    FakeLufsSource source;
    LufsMeterPanel panel { source };
};

struct StereoFixture
{
    StereoFixture (int w, int h)
    {
        panel.stopTimer();
        // JUCE components start out hidden, so the panel is shown explicitly before it is sized
        // and ticked.
        panel.setVisible (true);
        panel.setSize (w, h);
        panel.setSampleRate (48000.0);
        panel.timerCallback();
    }

    StereoMeteringPanel panel;
};
} // namespace

TEST (MetersRender, LoudnessPanelInEachUnit)
{
    const ScopedTheme theme (2);
    const char* names[] = { "lufs", "lu", "dbfs" };

    for (const int unit : { 0, 1, 2 })
    {
        LufsFixture f (300, 600);
        f.source.setMusic();
        f.panel.setUnit (loudnessUnitFromInt (unit));
        f.panel.setTarget (-14.0f);
        // The tick copies the source's figures into the panel. Without it the render would show
        // the state before setMusic.
        f.panel.timerCallback();
        const auto image = renderAt (f.panel, 1.0f);
        keep (image, juce::String ("lufs-") + names[unit]);

        // The level fills the bar from the bottom up to the short-term figure of the unit.
        const auto bar = LufsMeterDrawing::barBounds (f.panel.getLayout().barArea);
        const float level = f.panel.getReadings().shortTermFigure (loudnessUnitFromInt (unit));
        // The limits must match the panel's default scale of -15 .. 2. At -9.4 the level reaches
        // 5.6 / 17 of the bar, about a third, and the dBFS figure of -11.9 reaches 3.1 / 17. Both
        // stay well above the target at -14, which is 1 / 17 up the bar.
        const int levelY = (int) LufsMeterDrawing::valueToY (level, -15.0f, 2.0f, bar);
        // The bands keep 2 px from the sides of the bar and at least 4 px from the level, so
        // neither the frame nor a soft edge counts. The lower one is 20 rows high, the upper one
        // 16.
        const juce::Rectangle<int> belowLevel ((int) bar.getX() + 2, levelY + 4, (int) bar.getWidth() - 4, 20);
        const juce::Rectangle<int> aboveLevel ((int) bar.getX() + 2, levelY - 24, (int) bar.getWidth() - 4, 16);
        // At least three quarters of the 20 rows must have the trace colour, which leaves room for
        // marks drawn over the level.
        EXPECT_GT (pixelsNear (image, currentPalette.primaryTrace, belowLevel), belowLevel.getWidth() * 15) << names[unit];
        EXPECT_EQ (pixelsNear (image, currentPalette.primaryTrace, aboveLevel), 0) << names[unit];
    }
}

TEST (MetersRender, LoudnessPanelWithoutSignalShowsNoLevel)
{
    const ScopedTheme theme (0);
    LufsFixture f (300, 600);
    f.panel.setUnit (LoudnessUnit::lu);
    f.source.shortTerm = std::numeric_limits<float>::quiet_NaN();  // a broken reading counts as none
    f.panel.timerCallback();
    const auto image = renderAt (f.panel, 1.0f);
    keep (image, "lufs-silence-lu");

    const auto bar = LufsMeterDrawing::barBounds (f.panel.getLayout().barArea).toNearestInt();
    EXPECT_EQ (pixelsNear (image, currentPalette.primaryTrace, bar, 20), 0);

    // A selected tracker without a value marks nothing either; one with a value marks the bar.
    f.panel.mouseDown (makeMouseEvent (f.panel, (float) f.panel.getLayout().trackerRows[2].getCentreX(),
                                       (float) f.panel.getLayout().trackerRows[2].getCentreY()));
    // Only now does the selected tracker get a value, so the mark can appear with the next tick.
    f.source.maxPeak = -3.0f;
    f.panel.timerCallback();
    const auto marked = renderAt (f.panel, 1.0f);
    keep (marked, "lufs-peak-marked-lu");
    // -3 lies 12 / 17 of the way up the default scale.
    const int y = (int) LufsMeterDrawing::valueToY (-3.0f, -15.0f, 2.0f, bar.toFloat());
    // Both renders are compared inside the bar's edge. Changes within 2 px of the expected height
    // count as the mark, and changes anywhere else in the bar must be zero.
    int changedInBand = 0, changedElsewhere = 0;
    for (int yy = bar.getY() + 2; yy < bar.getBottom() - 2; ++yy)
        for (int xx = bar.getX() + 1; xx < bar.getRight() - 1; ++xx)
            (std::abs (yy - y) <= 2 ? changedInBand : changedElsewhere) += coloursNear (marked.getPixelAt (xx, yy), image.getPixelAt (xx, yy), 6) ? 0 : 1;
    // The band is five rows high, so more than one bar width of changed pixels means a mark that
    // is more than a single thin row.
    EXPECT_GT (changedInBand, bar.getWidth()) << "the peak maximum marked on the bar";
    EXPECT_EQ (changedElsewhere, 0);
}

TEST (MetersRender, LoudnessPanelNarrowTallAndScaled)
{
    const ScopedTheme theme (8);

    // Narrow, with the target below the scale: an arrow at the foot of the bar stands for it,
    // and the bar shows no target line.
    auto narrowPanel = [] (float target, LufsFixture& f)
    {
        f.source.setMusic();
        // Just above 0 dB, which makes the peak maximum switch to red.
        f.source.maxPeak = 0.3f;
        f.panel.setUnit (LoudnessUnit::lu);
        f.panel.setTarget (target);
        f.panel.timerCallback();
        return renderAt (f.panel, 1.0f);
    };
    // Two panels of the same size and readings, differing only in the target, so any difference in
    // the bar comes from how the target is drawn. They live outside the lambda because their
    // layouts are needed later.
    LufsFixture narrow (170, 420), inside (170, 420);
    const auto below = narrowPanel (-30.0f, narrow);
    const auto within = narrowPanel (-10.0f, inside);
    keep (below, "lufs-narrow-lu-target-below");

    const auto bar = LufsMeterDrawing::barBounds (narrow.panel.getLayout().barArea).toNearestInt();
    // An 8 x 8 patch at the middle of the bar's lower end, 64 pixels in all, of which more than 12
    // must differ.
    const juce::Rectangle<int> foot (bar.getCentreX() - 4, bar.getBottom() - 8, 8, 8);
    EXPECT_GT (differingPixels (below, within, foot), 12) << "the arrow at the foot of the bar";

    const int lineY = (int) LufsMeterDrawing::valueToY (-10.0f, -15.0f, 2.0f, bar.toFloat());
    // One row is added on each side of the line, since truncating its position to an integer can
    // be off by a pixel.
    const juce::Rectangle<int> lineBand (bar.getX() + 1, lineY - 1, bar.getWidth() - 2, 3);
    EXPECT_GT (differingPixels (within, below, lineBand), lineBand.getWidth() / 3) << "a target on the scale draws its line";

    // Every row fits the narrow panel, and the peak maximum above 0 dB reads in red.
    for (const auto& row : narrow.panel.getLayout().readoutRows)
        EXPECT_TRUE (narrow.panel.getLocalBounds().contains (row)) << row.toString();
    for (const auto& row : narrow.panel.getLayout().trackerRows)
        EXPECT_TRUE (narrow.panel.getLocalBounds().contains (row)) << row.toString();
    // The tolerance is wide because the edges of small text are blended with the background.
    EXPECT_GT (pixelsNear (below, juce::Colour (LufsMeterFormat::red), narrow.panel.getLayout().trackerRows[2], 30), 15);

    // Tall: the rows at their full size, painted at twice the size with the target's dashes
    // across the bar at its place on the scale.
    auto tallPanel = [] (float target, LufsFixture& f)
    {
        f.source.setMusic();
        f.panel.setUnit (LoudnessUnit::lu);
        f.panel.setTarget (target);
        // A scale other than the default, so the dashes also show that the drawing follows
        // setScaleRange. On it, -9 lies 21 / 30 of the way up.
        f.panel.setScaleRange (-30.0f, 0.0f);
        f.panel.timerCallback();
        return renderAt (f.panel, 2.0f);
    };
    LufsFixture wide (320, 760), moved (320, 760);
    const auto twice = tallPanel (-9.0f, wide);
    const auto elsewhere = tallPanel (-25.0f, moved);
    keep (twice, "lufs-tall-lu-x2");

    const auto& layout = wide.panel.getLayout();
    EXPECT_EQ (layout.readoutRows[0].getHeight(), 50);
    EXPECT_EQ (layout.readoutRows[2].getHeight(), 40);
    EXPECT_EQ (layout.trackerRows[2].getHeight(), 40);
    EXPECT_EQ (layout.readoutRows[2].getY() - layout.readoutRows[1].getBottom(), 12);
    // The positions below are doubled by hand, which is right only if the image really has two
    // pixels per unit.
    ASSERT_EQ (twice.getWidth(), 640);

    const auto tallBar = LufsMeterDrawing::barBounds (layout.barArea);
    // The position is doubled before rounding, otherwise the rounding error would double too and
    // could move the dashes out of the 4 px band.
    const int dashY = juce::roundToInt (2.0f * LufsMeterDrawing::valueToY (-9.0f, -30.0f, 0.0f, tallBar));
    const juce::Rectangle<int> dashBand (2 * (int) tallBar.getX() + 2, dashY - 2, 2 * (int) tallBar.getWidth() - 4, 4);
    const int dashPixels = differingPixels (twice, elsewhere, dashBand);
    EXPECT_GT (dashPixels, dashBand.getWidth() / 2) << "dashes cover about half the bar's width, two rows high";
    // A band changed throughout would count four times its width, so the upper bound rules out a
    // solid block.
    EXPECT_LT (dashPixels, dashBand.getWidth() * 3) << "and leave gaps";
}

TEST (MetersRender, StereoPanelSignalsAndModes)
{
    const ScopedTheme theme (2);
    struct Case { const char* name; StereoFunction signal; int mode; };
    // Each musicLikeNoise call builds its own generators with the same seeds. Copies of one such
    // function would share their state, but with a call per case both modes are fed the same
    // signal from its start.
    const Case cases[] = {
        { "music-lissajous", musicLikeNoise(), 0 },
        { "music-polar", musicLikeNoise(), 1 },
        { "mono-lissajous", tone (220.0, 0.6f, 0.6f), 0 },
        { "mono-polar", tone (220.0, 0.6f, 0.6f), 1 },
        { "antiphase-lissajous", tone (220.0, 0.6f, -0.6f), 0 },
        { "antiphase-polar", tone (220.0, 0.6f, -0.6f), 1 },
        { "left-lissajous", tone (220.0, 0.6f, 0.0f), 0 },
    };

    for (const auto& c : cases)
    {
        StereoFixture f (180, 600);
        // The mode is set before any samples arrive, so the whole trace is built up in that mode.
        f.panel.setGoniometerMode (goniometerModeFromInt (c.mode));
        StereoFeeder feed (c.signal, 48000.0);
        // 40 ticks of 768 samples are 30720 samples, 0.64 s at 48 kHz.
        feed.ticks (f.panel, 40);
        const auto image = renderAt (f.panel, 1.0f);
        keep (image, juce::String ("stereo-") + c.name);

        // Something of the signal's colour shows inside the goniometer square.
        EXPECT_GT (pixelsNear (image, currentPalette.primaryTrace, f.panel.getGoniometerSquare(), 60), 10) << c.name;
    }
}

TEST (MetersRender, StereoPanelWideAndScaled)
{
    const ScopedTheme theme (5);
    StereoFixture f (320, 700);
    // The low tone is in phase and the high one in antiphase, so a single signal holds both mid
    // and side content.
    StereoFeeder feed (sum (tone (125.0, 0.4f, 0.4f), tone (2000.0, 0.3f, -0.3f)), 48000.0);
    feed.ticks (f.panel, 40);
    // The render has to come before the check below, because painting at twice the scale is what
    // gives the persistence image its doubled size.
    keep (renderAt (f.panel, 2.0f), "stereo-two-tones-x2");
    EXPECT_EQ (f.panel.getPersistenceImage().getImage().getWidth(), 2 * f.panel.getGoniometerSquare().getWidth());
}

TEST (MetersRender, TinyPanelsDrawWithoutFault)
{
    // The sizes cover an empty panel, a single pixel, a narrow one, and one that is wide enough
    // but only 50 px high.
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (12, 30), juce::Point<int> (200, 50) })
    {
        LufsFixture lufs (size.x, size.y);
        lufs.source.setMusic();
        lufs.panel.setUnit (LoudnessUnit::lu);
        lufs.panel.timerCallback();
        // The image is not used. The test is that layout, tick and paint get through at this size.
        paintToImage (lufs.panel);

        for (const int mode : { 0, 1 })
        {
            StereoFixture stereo (size.x, size.y);
            stereo.panel.setGoniometerMode (goniometerModeFromInt (mode));
            StereoFeeder feed (musicLikeNoise(), 48000.0);
            // Two ticks put real samples into the panel, so the paint has a trace to draw and not
            // just an empty background.
            feed.ticks (stereo.panel, 2);
            paintToImage (stereo.panel);
            // JUCE does not call resized when setSize leaves the size as it was, which is the case
            // for 0 x 0 on a new component.
            if (size.x > 0)  // a panel never laid out has no square yet
            {
                EXPECT_GE (stereo.panel.getGoniometerSquare().getWidth(), 1) << size.x << " x " << size.y;
            }
        }
    }
}
