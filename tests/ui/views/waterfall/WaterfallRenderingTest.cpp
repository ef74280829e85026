/*
 * Checks what is drawn around and over the waterfall rows: time ticks, frequency grid, level
 * legend, pointer readout and crosshair. Several tests call the layout and text functions directly
 * with hand-made rectangles and compare the numbers. The grid tests go through gridColumns, which
 * paints on a black image and reads one pixel row back, so a line appears as a brightness at a
 * column. The last test drives a whole view through WaterfallFixture and compares images painted
 * before, during and after a hover.
 */
#include <gtest/gtest.h>

#include "WaterfallTestFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/waterfall/WaterfallAxes.h"

using namespace orvantis::test;

namespace
{
// Builds an axis by hand, with levels from -100 to 0 dB. A linear axis may start at 0 Hz, where
// the ratio maxHz / minHz has no finite value, so the octave span stays 0 there; 20 Hz to 20 kHz
// gives about 9.97. The tests pass scale mode 0 for logarithmic and 1 for linear.
FrequencyAxis makeAxis (float minHz, float maxHz, int scaleMode)
{
    FrequencyAxis axis;
    axis.minHz = minHz;
    axis.maxHz = maxHz;
    axis.log2Span = minHz > 0.0f ? std::log2 (maxHz / minHz) : 0.0f;
    axis.minDb = -100.0f;
    axis.maxDb = 0.0f;
    axis.scaleMode = static_cast<FrequencyScaleMode> (scaleMode);
    return axis;
}

/** The grid drawn in white at alpha 128 over black, without labels in the way: the line
    brightness of each pixel column at a row in the middle of the plot. */
std::vector<int> gridColumns (const FrequencyAxis& axis, juce::Rectangle<int> plot)
{
    // The margin matters: a line at the top frequency falls on plot.getRight(), one column past
    // the rectangle's last pixel, and must still be inside the image.
    juce::Image image (juce::Image::RGB, plot.getRight() + 30, plot.getBottom() + 20, true);
    {
        // The inner scope ends the Graphics object before any pixel is read, so that all drawing
        // has reached the image.
        juce::Graphics g (image);
        WaterfallAxes::drawFrequencyGrid (g, axis, plot, juce::Colours::white.withAlpha ((juce::uint8) 128),
                                          juce::Colours::transparentBlack);
    }
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        columns.push_back (image.getPixelAt (x, plot.getCentreY()).getRed());
    return columns;
}
} // namespace

TEST (WaterfallAxes, TimeStepsAndLabels)
{
    struct Case { int rows; float step; };
    // For the non-zero rates here a step spans at least 30 rows: 120 rows/s x 0.25 s is 30, 240 x
    // 0.25 is 60 and 1000 x 0.1 is 100. A rate of 0 gets the same step as 1.
    for (const auto c : { Case { 30, 1.0f }, Case { 60, 0.5f }, Case { 120, 0.25f }, Case { 240, 0.25f }, Case { 1000, 0.1f },
                          Case { 1, 30.0f }, Case { 0, 30.0f }, Case { 10, 5.0f } })
        EXPECT_FLOAT_EQ (WaterfallAxes::timeStepSeconds (c.rows), c.step) << c.rows;

    // At 120 rows per second a 0.25 s step is 30 px, so ticks fall at y = 24, 54 and so on to 204.
    // The next one, at 234, would lie below the plot's end at 224.
    const auto ticks = WaterfallAxes::timeTicks ({ 40, 24, 400, 200 }, 120, true);
    const char* expected[] = { "0s", "0.25s", "0.5s", "0.75s", "1s", "1.25s", "1.5s" };
    ASSERT_EQ (ticks.size(), std::size (expected));  // the last tick at 24 + 180, within 4 px of the end
    for (size_t j = 0; j < ticks.size(); ++j)
    {
        EXPECT_EQ (ticks[j].text, expected[j]);
        EXPECT_EQ (ticks[j].y, 24 + 30 * (int) j);
    }

    const auto refTicks = WaterfallAxes::timeTicks ({ 40, 130, 400, 96 }, 120, false);
    EXPECT_TRUE (refTicks.front().text.isEmpty()) << "the REF half has a tick at its top but no 0s";
    EXPECT_EQ (refTicks[1].text, "0.25s");

    // The label is index times step, without float noise: 3 x 0.1 reads 0.3s, and a whole number
    // such as 2 x 5 has no decimals.
    EXPECT_EQ (WaterfallAxes::timeLabel (3, 0.1f), "0.3s");
    EXPECT_EQ (WaterfallAxes::timeLabel (2, 5.0f), "10s");
    EXPECT_TRUE (WaterfallAxes::timeTicks ({ 40, 24, 0, 200 }, 120, true).empty());
}

TEST (WaterfallAxes, LinearGridToTwentyFourKilohertz)
{
    // 25 Hz per pixel from 0 Hz: a line every 10 px to 20 kHz, then every 40 px.
    const juce::Rectangle<int> plot (20, 10, 960, 100);
    const auto columns = gridColumns (makeAxis (0.0f, 24000.0f, 1), plot);

    // Maps a frequency to its image column: 250 Hz is 10 px into the plot, so column 30, and 24
    // kHz is column 980, the plot's right edge.
    auto at = [&] (float hz) { return columns[(size_t) (plot.getX() + juce::roundToInt (hz / 25.0f))]; };
    EXPECT_NEAR (at (250.0f), 92, 2) << "faint line";
    EXPECT_NEAR (at (19750.0f), 92, 2);
    // Both frequencies are multiples of 250 Hz and would have a line below 20 kHz; above it only
    // whole kilohertz do.
    EXPECT_EQ (at (20250.0f), 0);
    EXPECT_EQ (at (20500.0f), 0);
    EXPECT_NEAR (at (21000.0f), 92, 2);
    EXPECT_NEAR (at (23000.0f), 92, 2);
    for (const float labelled : { 2000.0f, 10000.0f, 20000.0f, 24000.0f })
        EXPECT_GT (at (labelled), 120) << labelled;
    EXPECT_LT (at (22000.0f), 120) << "22k carries no label";
}

TEST (WaterfallAxes, LogarithmicGridFromTwentyHertz)
{
    const juce::Rectangle<int> plot (20, 10, 1000, 100);
    const auto axis = makeAxis (20.0f, 20000.0f, 0);
    const auto columns = gridColumns (axis, plot);

    int labelled = 0;
    for (int x = 0; x < plot.getX(); ++x)
        EXPECT_EQ (columns[(size_t) x], 0) << "a line left of 20 Hz at " << x;
    // A labelled line keeps the full alpha and reads about 128, a faint one about 92, so 120
    // separates them. The count also relies on each labelled line being one column wide.
    for (const int v : columns)
        labelled += v > 120 ? 1 : 0;
    EXPECT_EQ (labelled, 11);  // 20, 40, 80, 120, 200, 500, 1k, 2k, 5k, 10k, 20k
    EXPECT_GT (columns[(size_t) plot.getX()], 120);
    EXPECT_GT (columns[(size_t) plot.getRight()], 120);
}

TEST (WaterfallAxes, LegendNeedsRoomForTheBarAndBothTexts)
{
    const auto axis = makeAxis (20.0f, 20000.0f, 0);
    const auto wide = WaterfallAxes::layoutLegend ({ 40, 24, 1000, 200 }, axis);
    ASSERT_TRUE (wide.visible);
    EXPECT_EQ (wide.maxText, "0 dB");
    EXPECT_EQ (wide.minText, "-100");

    // Pins the exact limit: the two texts plus 152 px just fit, and one pixel less hides the
    // legend. Measured text widths keep the test independent of the font.
    const int needed = wide.maxTextWidth + wide.minTextWidth + 152;
    EXPECT_TRUE (WaterfallAxes::layoutLegend ({ 40, 24, needed, 200 }, axis).visible);
    EXPECT_FALSE (WaterfallAxes::layoutLegend ({ 40, 24, needed - 1, 200 }, axis).visible);
    EXPECT_FALSE (WaterfallAxes::layoutLegend ({ 40, 24, 150, 200 }, axis).visible);
    EXPECT_FALSE (WaterfallAxes::layoutLegend ({ 40, 12, 1000, 200 }, axis).visible) << "no room above the plot";

    // The bar runs from index 0 to 139. At half brightness its end is 127.5, rounded to 128; index
    // 70 at brightness 2 would come to about 257 and is held at 255.
    struct Case { int i; float brightness; int level; };
    for (const auto c : { Case { 0, 1.0f, 0 }, Case { 139, 1.0f, 255 }, Case { 139, 0.5f, 128 }, Case { 70, 2.0f, 255 } })
        EXPECT_EQ (WaterfallAxes::legendLevel (c.i, c.brightness), c.level) << c.i << " x " << c.brightness;
}

TEST (WaterfallReadout, ProbeReadsLevelAgeAndUndoesTheRowBrightness)
{
    const auto axis = makeAxis (20.0f, 20000.0f, 0);
    const auto jet = buildColourLut (WaterfallColourScheme::jet);
    WaterfallPlotImage plot;
    plot.allocate ({ 40, 24, 400, 200 }, 1.0f, {}, juce::Colours::black);
    // Brightness 2 doubles the stored level: -60 dB is 0.4 of the range, level 102, stored as 204.
    // The probe must divide by the row's own brightness to read -60 dB again.
    plot.pushRow (std::vector<float> (400, -60.0f), 1.0f, 2.0f, -100.0f, 0.0f, jet);   // row 3 from the top
    plot.pushRow (std::vector<float> (400, 0.0f), 1.0f, 1.0f, -100.0f, 0.0f, jet);     // row 2
    plot.pushRow (std::vector<float> (400, -100.0f), 1.0f, 1.0f, -100.0f, 0.0f, jet);  // row 1, the newest
    const WaterfallReadout::ProbeContext context { axis, 1.0f, {}, 120 };

    // The plot starts at y = 24 with one row per pixel. At y = 84 the pointer is 60 rows down,
    // which is 0.50 s at 120 rows per second, although no row has been written there. Levels at
    // either end of the range read as limits, since the true value may lie beyond.
    struct Case { float y; const char* level; const char* time; };
    for (const auto c : { Case { 24.0f, "<= -100.0 dB", "now" }, Case { 25.0f, ">= 0.0 dB", "now" },
                          Case { 26.0f, "-60.0 dB", "now" }, Case { 84.0f, "-- dB", "-0.50 s" } })
    {
        const auto probe = WaterfallReadout::probeHalf (plot, false, { 240.0f, c.y }, context);
        ASSERT_TRUE (probe.inside);
        const auto texts = WaterfallReadout::texts (probe);
        EXPECT_EQ (texts[1], c.level) << c.y;
        EXPECT_EQ (texts[3], c.time) << c.y;
        EXPECT_FALSE (texts[2].isEmpty()) << "a pixel without data still names the note";
    }

    EXPECT_FALSE (WaterfallReadout::probeHalf (plot, false, { 240.0f, 20.0f }, context).inside);
    EXPECT_EQ (WaterfallReadout::frequencyText (1500.0f), "1.50 kHz");
    // The fraction is cut off, not rounded: 440.7 would otherwise read 441.
    EXPECT_EQ (WaterfallReadout::frequencyText (440.7f), "440 Hz");
}

TEST (WaterfallReadout, BoxBesideThePointerAndInsideThePlot)
{
    const juce::Rectangle<int> plot (40, 24, 1000, 500);
    struct Case { juce::Point<float> pointer; juce::Point<float> origin; };
    // The box is 120 x 90, set 12 px beside the pointer and 8 px above it. At x = 950 its right
    // side would reach 1082, past the plot's edge at 1040, so it flips to the left. At y = 60 its
    // top would be -38 and is held at 24.
    const Case cases[] = {
        { { 400.0f, 300.0f }, { 412.0f, 300.0f - 90.0f - 8.0f } },   // right of and above the pointer
        { { 950.0f, 300.0f }, { 950.0f - 120.0f - 12.0f, 202.0f } },  // too close to the right edge: left of it
        { { 400.0f, 60.0f }, { 412.0f, 24.0f } },                     // near the top: at the plot's top
        { { 45.0f, 520.0f }, { 57.0f, 422.0f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WaterfallReadout::boxBounds (c.pointer, 120.0f, 90.0f, plot).getPosition(), c.origin) << c.pointer.toString();
}

TEST (WaterfallReadout, CrosshairAloneWhenTheTooltipIsOff)
{
    WaterfallFixture f (600, 300);
    f.ticks (sineSignal (1000.0, 48000.0, 0.5f), 2048, 10);
    // The reference image. No tick runs after this, so the rows stay the same and later
    // differences come from the hover alone.
    const auto plain = paintAtScale (f.view, 1.0f, juce::Image::RGB);

    const juce::Point<float> pointer (300.0f, 150.0f);
    f.view.mouseMove (makeMouseEvent (f.view, pointer.x, pointer.y, {}));
    ASSERT_TRUE (f.view.isHovering());

    // Skips the pointer's own column and row, where the crosshair is drawn, so what is counted can
    // only come from the tooltip box.
    auto changedOffTheCrosshair = [&] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (x != (int) pointer.x && y != (int) pointer.y && image.getPixelAt (x, y) != plain.getPixelAt (x, y))
                    ++n;
        return n;
    };

    f.view.shouldShowTooltip = [] { return false; };
    const auto crosshair = paintAtScale (f.view, 1.0f, juce::Image::RGB);
    EXPECT_EQ (changedOffTheCrosshair (crosshair), 0);
    EXPECT_NE (crosshair.getPixelAt ((int) pointer.x, 40), plain.getPixelAt ((int) pointer.x, 40));

    f.view.shouldShowTooltip = [] { return true; };
    EXPECT_GT (changedOffTheCrosshair (paintAtScale (f.view, 1.0f, juce::Image::RGB)), 1000);

    // This point is outside the plot. The tooltip callback still returns true, so the box must
    // vanish because hovering has ended.
    f.view.mouseMove (makeMouseEvent (f.view, 5.0f, 5.0f, {}));
    EXPECT_FALSE (f.view.isHovering());
    EXPECT_EQ (changedOffTheCrosshair (paintAtScale (f.view, 1.0f, juce::Image::RGB)), 0);
}
