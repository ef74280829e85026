/*
 * Builds small plots in a ring of rows and checks the path from decibels through levels and colour
 * tables to pixels. A push moves writeRow upwards through the ring and stores levels and
 * brightness there. Display row 0 is the newest, and ringRowAt turns a display row into the ring
 * row that levelAt and findPeakNear expect. Stored levels outlive a change of colours or position,
 * but not a change of device size.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/views/waterfall/WaterfallColourMap.h"
#include "ui/views/waterfall/WaterfallPlotImage.h"

namespace
{
// The three channels differ, so a mix-up of channels would show in the comparisons.
const juce::Colour background (0xff102030);

// A common form for table entries, pixels and colours; alpha is left out of the comparison.
struct Rgb { int r, g, b; };

Rgb rgbOf (juce::PixelRGB p) { return { p.getRed(), p.getGreen(), p.getBlue() }; }
Rgb rgbOf (juce::Colour c) { return { c.getRed(), c.getGreen(), c.getBlue() }; }
bool operator== (Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// Lets a failed expectation print the channel values.
std::ostream& operator<< (std::ostream& o, Rgb c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

/** A 6 x 5 half at scale 1. */
WaterfallPlotImage makePlot (float scale = 1.0f)
{
    WaterfallPlotImage plot;
    // Position and size are multiplied by the scale to give device pixels, so only scale 1 yields
    // exactly 6 columns and 5 rows.
    plot.allocate ({ 10, 20, 6, 5 }, scale, {}, background);
    return plot;
}

std::vector<float> ramp (int n, float from, float step)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = from + step * (float) i;
    return v;
}
} // namespace

TEST (WaterfallColourMap, TableEntriesOfEachScheme)
{
    struct Case { WaterfallColourScheme scheme; int level; Rgb rgb; };
    const Case cases[] = {
        { WaterfallColourScheme::jet, 0, { 0, 0, 0 } },
        { WaterfallColourScheme::jet, 38, { 0, 0, 159 } },
        { WaterfallColourScheme::jet, 128, { 0, 198, 78 } },
        { WaterfallColourScheme::jet, 255, { 255, 255, 255 } },
        { WaterfallColourScheme::fire, 0, { 0, 0, 4 } },
        { WaterfallColourScheme::fire, 128, { 131, 32, 104 } },
        { WaterfallColourScheme::fire, 255, { 252, 255, 164 } },
        { WaterfallColourScheme::viridis, 0, { 68, 1, 84 } },
        { WaterfallColourScheme::viridis, 191, { 94, 201, 98 } },
        { WaterfallColourScheme::mono, 128, { 128, 128, 128 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rgbOf (buildColourLut (c.scheme)[(size_t) c.level]), c.rgb)
            << getWaterfallColourSchemeName (c.scheme) << " level " << c.level;

    // Numbers outside the range of schemes end at the nearest one instead of indexing past the
    // tables.
    EXPECT_EQ (toWaterfallColourScheme (-1), WaterfallColourScheme::jet);
    EXPECT_EQ (toWaterfallColourScheme (7), WaterfallColourScheme::mono);
}

TEST (WaterfallPlotImage, LevelsFromDecibelsAndBrightness)
{
    struct Case { float db; float brightness; int level; };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The level is the fraction of the range times brightness times 255, rounded and limited to
    // 0..255: -50 dB gives 0.5 x 255 = 127.5, so 128. Non-finite input gives 0, even positive
    // infinity, which a plain clamp would turn into 255.
    const Case cases[] = {
        { 0.0f, 1.0f, 255 }, { -100.0f, 1.0f, 0 }, { -130.0f, 1.0f, 0 }, { -50.0f, 1.0f, 128 },
        { -50.0f, 2.0f, 255 }, { -50.0f, 0.0f, 0 }, { 12.0f, 1.0f, 255 },
        { nan, 1.0f, 0 }, { inf, 1.0f, 0 }, { -inf, 1.0f, 0 }, { -50.0f, nan, 0 },
    };

    // The third argument is the span above the floor (100 dB), whereas pushRow takes the top of
    // the range (0 dB).
    for (const auto& c : cases)
        EXPECT_EQ (WaterfallPlotImage::levelOf (c.db, -100.0f, 100.0f, c.brightness), c.level) << c.db << " dB x " << c.brightness;
}

TEST (WaterfallPlotImage, RowsRunUpwardsThroughTheRingAndKeepTheirBrightness)
{
    auto plot = makePlot();
    ASSERT_EQ (plot.getWidth(), 6);
    ASSERT_EQ (plot.getHeight(), 5);
    const auto jet = buildColourLut (WaterfallColourScheme::jet);

    // Seven rows into five: the ring wraps, and the newest row is always drawn first.
    for (int r = 0; r < 7; ++r)
        plot.pushRow (std::vector<float> (6, -100.0f + 10.0f * (float) r), 1.0f, r == 6 ? 2.0f : 1.0f, -100.0f, 0.0f, jet);

    // writeRow counts down from 0 and wraps: 4, 3, 2, 1, 0, 4, 3 after seven pushes. The outer
    // modulo brings a multiple of five back to 0 instead of 5.
    EXPECT_EQ (plot.writeRow, (5 - 7 % 5) % 5);
    EXPECT_EQ (plot.levelAt (3, plot.ringRowAt (0)), 255);          // -40 dB at brightness 2
    EXPECT_FLOAT_EQ (plot.rowBrightness[(size_t) plot.ringRowAt (0)], 2.0f);
    EXPECT_EQ (plot.levelAt (3, plot.ringRowAt (1)), WaterfallPlotImage::levelOf (-50.0f, -100.0f, 100.0f, 1.0f));
    // The oldest row left is the third push, -80 dB; the sixth and seventh overwrote -100 and -90
    // dB.
    EXPECT_EQ (plot.levelAt (3, plot.ringRowAt (4)), WaterfallPlotImage::levelOf (-80.0f, -100.0f, 100.0f, 1.0f));

    // A row of the wrong length, or of NaN, writes nothing or the floor.
    const int before = plot.writeRow;
    plot.pushRow (std::vector<float> (5, 0.0f), 1.0f, 1.0f, -100.0f, 0.0f, jet);
    EXPECT_EQ (plot.writeRow, before);
    plot.pushRow (std::vector<float> (6, std::numeric_limits<float>::quiet_NaN()), 1.0f, 1.0f, -100.0f, 0.0f, jet);
    EXPECT_EQ (plot.levelAt (0, plot.writeRow), 0);
}

TEST (WaterfallPlotImage, FractionalScalesCarryTheRemainderToTheNextRow)
{
    auto plot = makePlot (1.5f);
    ASSERT_EQ (plot.getHeight(), 8);  // 20 x 1.5 = 30 to 25 x 1.5 = 37.5, which rounds to even: 38
    const auto jet = buildColourLut (WaterfallColourScheme::jet);

    int rows = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int before = plot.writeRow;
        // The row must have as many values as the plot has device columns, or the push is ignored.
        plot.pushRow (std::vector<float> ((size_t) plot.getWidth(), -20.0f), 1.5f, 1.0f, -100.0f, 0.0f, jet);
        // writeRow moves down, so the rows written are before minus after; adding the height keeps
        // this positive across the wrap, as in (0 - 7 + 8) % 8 = 1 for the first push.
        rows += (before - plot.writeRow + plot.getHeight()) % plot.getHeight();
    }
    EXPECT_EQ (rows, 6);  // 1, 2, 1, 2 device rows
}

TEST (WaterfallPlotImage, RecolouringKeepsLevelsAndEmptyPixels)
{
    auto plot = makePlot();
    const auto jet = buildColourLut (WaterfallColourScheme::jet);
    const auto fire = buildColourLut (WaterfallColourScheme::fire);
    plot.pushRow (ramp (6, -100.0f, 20.0f), 1.0f, 1.0f, -100.0f, 0.0f, jet);
    plot.pushRow (ramp (6, -90.0f, 15.0f), 1.0f, 1.0f, -100.0f, 0.0f, jet);
    // A copy, so that it can't change along with the plot.
    const auto levels = plot.levels;

    plot.recolour (fire, background);
    EXPECT_EQ (plot.levels, levels);

    for (int y = 0; y < plot.getHeight(); ++y)
        for (int x = 0; x < plot.getWidth(); ++x)
        {
            const auto level = plot.levelAt (x, y);
            // Only two of the five rows are filled, so both branches run; an empty pixel takes the
            // background, not a table colour.
            const auto expected = level == WaterfallPlotImage::emptyLevel ? rgbOf (background) : rgbOf (fire[level]);
            ASSERT_EQ (rgbOf (plot.image.getPixelAt (x, y)), expected) << x << ", " << y;
        }
}

TEST (WaterfallPlotImage, SameDeviceSizeKeepsTheRowsAnotherStartsAfresh)
{
    auto plot = makePlot();
    const auto jet = buildColourLut (WaterfallColourScheme::jet);
    plot.pushRow (std::vector<float> (6, -10.0f), 1.0f, 1.0f, -100.0f, 0.0f, jet);
    // One push leaves this at 4, so the later check for 0 proves a real restart.
    const int row = plot.writeRow;

    plot.allocate ({ 50, 60, 6, 5 }, 1.0f, {}, background);  // moved, same size
    EXPECT_EQ (plot.writeRow, row);
    EXPECT_NE (plot.levelAt (0, row), WaterfallPlotImage::emptyLevel);

    plot.allocate ({ 50, 60, 6, 5 }, 2.0f, {}, background);
    EXPECT_EQ (plot.getWidth(), 12);
    EXPECT_EQ (plot.writeRow, 0);
    EXPECT_EQ (plot.levelAt (0, 0), WaterfallPlotImage::emptyLevel);

    // A zero width releases the image and the levels.
    plot.allocate ({ 50, 60, 0, 5 }, 2.0f, {}, background);
    EXPECT_FALSE (plot.image.isValid());
    EXPECT_TRUE (plot.levels.empty());
    plot.pushRow ({}, 1.0f, 1.0f, -100.0f, 0.0f, jet);  // nothing to write into, and no crash
}

TEST (WaterfallPlotImage, PeakSearchPrefersTheLoudestThenTheNearestThenTheLeft)
{
    auto plot = makePlot();
    const auto jet = buildColourLut (WaterfallColourScheme::jet);
    const float a = -50.0f, b = -20.0f;  // b is louder
    plot.pushRow ({ a, b, a, a, b, a }, 1.0f, 1.0f, -100.0f, 0.0f, jet);
    const int row = plot.writeRow;

    struct Case { int column; int radius; int winner; };
    // With the loud columns at 1 and 4, column 2 at radius 2 reaches both and picks 1, one step
    // away against two. Radius 0 looks at the column alone, even a quiet one, and column 5 at
    // radius 5 is cut off at the plot's edges.
    for (const auto c : { Case { 2, 1, 1 }, Case { 3, 1, 4 }, Case { 2, 2, 1 }, Case { 3, 2, 4 }, Case { 0, 0, 0 }, Case { 5, 5, 4 } })
        EXPECT_EQ (plot.findPeakNear (row, c.column, c.radius).column, c.winner) << c.column << " r " << c.radius;

    // Equally loud at equal distance: the left one.
    plot.pushRow ({ a, b, a, b, a, a }, 1.0f, 1.0f, -100.0f, 0.0f, jet);
    EXPECT_EQ (plot.findPeakNear (plot.writeRow, 2, 1).column, 1);
    // Only two rows have been pushed, so the fifth display row is still empty, and -1 reports that
    // no level was found.
    EXPECT_EQ (plot.findPeakNear (plot.ringRowAt (4), 2, 2).level, -1);  // an empty row
}
