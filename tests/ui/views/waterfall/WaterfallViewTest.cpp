/*
 * Tests the waterfall view from samples to stored rows, without a display or a running timer.
 * WaterfallFixture pushes blocks of a generated signal and calls the timer callback itself, so the
 * number of rows follows from the sample counts alone. Samples first fill one FFT frame, the
 * warm-up; after that each hop yields a row, up to four per tick. The tests then read back row
 * levels, hop and warm-up counters and the axis to see which settings clear the rows, how the
 * split shares the plot and how bad samples are handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "WaterfallTestFixture.h"
#include "support/ScopedTheme.h"

using namespace orvantis::test;

namespace
{
// Amplitude 0.5 is about -6 dB, or level 240 of 255 on the 100 dB range.
const auto tone = sineSignal (1000.0, 48000.0, 0.5f);
} // namespace

TEST (WaterfallView, FirstRowAfterOneFrameOfSamples)
{
    WaterfallFixture f;
    ASSERT_EQ (f.view.getFftSize(), 4096);

    // Three blocks of 1024 leave 4096 - 3072 = 1024 samples of the warm-up, so no row may appear
    // yet.
    f.ticks (tone, 1024, 3);
    EXPECT_EQ (f.writtenRows(), 0);
    EXPECT_EQ (f.view.getWarmUpRemaining(), 1024);

    // The tick that ends the warm-up counts all its samples: 1024 at a hop of 400 is 2 rows.
    f.tick (tone, 1024);
    EXPECT_EQ (f.writtenRows(), 2);
    EXPECT_EQ (f.view.getHopAccumulator(), 224);
}

TEST (WaterfallView, HopFollowsRateAndRowsAndStopsAtTheFrame)
{
    // The hop is the sample rate divided by the rows per second, rounded, but never more than the
    // frame of 2^order samples. 48000 / 30 gives 1600, while 48000 / 1 is cut to 2048 at order 11,
    // as a longer hop would skip samples between frames.
    struct Case { double rate; int rows; int order; int hop; };
    const Case cases[] = {
        { 44100.0, 120, 12, 368 },  // 367.5 rounds away from zero
        { 48000.0, 120, 12, 400 },
        { 44100.0, 1, 12, 4096 },   // capped at the frame
        { 48000.0, 1, 11, 2048 },
        { 48000.0, 30, 13, 1600 },
        { 48000.0, 1000, 12, 48 },
    };

    for (const auto& c : cases)
    {
        WaterfallFixture f (462, 250, c.rate);
        f.view.setFftOrder (c.order);
        f.view.setRowsPerSecond (c.rows);
        EXPECT_EQ (f.view.getHopSize(), c.hop) << c.rate << " Hz, " << c.rows << " rows/s, order " << c.order;
    }

    WaterfallView fresh;  // not yet told a rate: 44100 Hz
    EXPECT_EQ (fresh.getHopSize(), 368);
}

TEST (WaterfallView, AtMostFourIdenticalRowsPerTick)
{
    // 200 frames are exactly four hops of 50; 300 are six, of which two must be dropped. Starting
    // from a remainder of 46, the sums 246 and 346 both leave 46 again.
    for (const int frames : { 200, 300 })
    {
        WaterfallFixture f;
        f.view.setRowsPerSecond (960);  // hop 50
        ASSERT_EQ (f.view.getHopSize(), 50);
        f.tick (tone, 4096);
        const int before = f.writtenRows();

        f.tick (tone, frames);
        EXPECT_EQ (f.writtenRows() - before, 4) << frames << " frames";
        // The warm-up tick left 4096 mod 50 = 46; hops beyond four are dropped, the remainder kept.
        EXPECT_EQ (f.view.getHopAccumulator(), 46) << frames << " frames";

        // The levels form a ring: writeRow is the newest row and older ones follow it, wrapping at
        // the height. The four rows of one tick come from the same frame, so they must match
        // exactly.
        const auto& plot = f.view.getMainPlot();
        for (int r = 1; r < 4; ++r)
            for (int x = 0; x < plot.getWidth(); ++x)
                ASSERT_EQ (plot.levelAt (x, (plot.writeRow + r) % plot.getHeight()), plot.levelAt (x, plot.writeRow)) << r;
    }
}

TEST (WaterfallView, SettersClampAndRepeatsChangeNothing)
{
    WaterfallFixture f;
    struct Case { const char* name; std::function<void (WaterfallView&)> set; std::function<float (const WaterfallView&)> get; float expected; };
    // The cases share one view, so their order matters: the NaN case expects 2 because the case
    // before it left the brightness there, and NaN must not replace it. Most values are held at
    // the nearest limit, but channel mode 7 reads back as 0, not as the highest mode.
    const Case cases[] = {
        { "order 10", [] (WaterfallView& v) { v.setFftOrder (10); }, [] (const WaterfallView& v) { return (float) v.getFftOrder(); }, 11 },
        { "order 20", [] (WaterfallView& v) { v.setFftOrder (20); }, [] (const WaterfallView& v) { return (float) v.getFftOrder(); }, 13 },
        { "rows 0", [] (WaterfallView& v) { v.setRowsPerSecond (0); }, [] (const WaterfallView& v) { return (float) v.getRowsPerSecond(); }, 1 },
        { "rows 5000", [] (WaterfallView& v) { v.setRowsPerSecond (5000); }, [] (const WaterfallView& v) { return (float) v.getRowsPerSecond(); }, 1000 },
        { "scheme -3", [] (WaterfallView& v) { v.setColourScheme (-3); }, [] (const WaterfallView& v) { return (float) v.getColourScheme(); }, 0 },
        { "scheme 9", [] (WaterfallView& v) { v.setColourScheme (9); }, [] (const WaterfallView& v) { return (float) v.getColourScheme(); }, 3 },
        { "mode 7", [] (WaterfallView& v) { v.setChannelMode (7); }, [] (const WaterfallView& v) { return (float) v.getChannelMode(); }, 0 },
        { "mode 2", [] (WaterfallView& v) { v.setChannelMode (2); }, [] (const WaterfallView& v) { return (float) v.getChannelMode(); }, 2 },
        { "brightness 5", [] (WaterfallView& v) { v.setBrightness (5.0f); }, [] (const WaterfallView& v) { return v.getBrightness(); }, 2 },
        { "brightness NaN", [] (WaterfallView& v) { v.setBrightness (std::numeric_limits<float>::quiet_NaN()); }, [] (const WaterfallView& v) { return v.getBrightness(); }, 2 },
        { "brightness -1", [] (WaterfallView& v) { v.setBrightness (-1.0f); }, [] (const WaterfallView& v) { return v.getBrightness(); }, 0 },
    };

    for (const auto& c : cases)
    {
        c.set (f.view);
        EXPECT_EQ (c.get (f.view), c.expected) << c.name;
    }

    // The current order again: no clear and no new warm-up.
    WaterfallFixture g;
    // 6144 samples are more than the 4096 of the warm-up, so there are rows that an unwanted clear
    // would remove.
    g.ticks (tone, 2048, 3);
    const int rows = g.writtenRows();
    ASSERT_GT (rows, 0);
    g.view.setFftOrder (12);
    EXPECT_EQ (g.writtenRows(), rows);
    EXPECT_EQ (g.view.getWarmUpRemaining(), 0);

    // A real change starts over with a full frame of 2^13 = 8192 samples. Both FIFOs must take the
    // new history size, while their capacity stays fixed.
    g.view.setFftOrder (13);
    EXPECT_EQ (g.writtenRows(), 0);
    EXPECT_EQ (g.view.getWarmUpRemaining(), 8192);
    EXPECT_EQ (g.view.getLiveFifo().getHistorySize(), 8192);
    EXPECT_EQ (g.view.getGhostFifo()->getHistorySize(), 8192);
    EXPECT_EQ (g.view.getLiveFifo().getCapacity(), WaterfallView::fifoCapacity);
    EXPECT_EQ (g.view.getGhostFifo()->getCapacity(), WaterfallView::fifoCapacity);
}

TEST (WaterfallView, FrequencyRangeFollowsTheRateAndTheFrame)
{
    WaterfallFixture f (462, 250, 96000.0);
    f.view.setFftOrder (11);
    // One bin is 96000 / 2048 = 46.875 Hz wide, and the axis does not start below its first bin.
    EXPECT_FLOAT_EQ (f.view.getAxis().minHz, 46.875f);  // one bin above the 20 Hz limit
    EXPECT_FLOAT_EQ (f.view.getAxis().maxHz, 48000.0f);

    f.view.setFollowNyquist (false);
    EXPECT_FLOAT_EQ (f.view.getAxis().maxHz, 20000.0f);
    // The octave span has to be recomputed along with the limits; here it is about 8.74.
    EXPECT_FLOAT_EQ (f.view.getAxis().log2Span, std::log2 (20000.0f / 46.875f));

    f.view.setFftOrder (13);
    // With 8192 samples a bin is only about 11.7 Hz wide, so the 20 Hz limit decides again.
    EXPECT_FLOAT_EQ (f.view.getAxis().minHz, 20.0f);
}

TEST (WaterfallView, ChangesThatClearTheRowsAndThoseThatKeepThem)
{
    // Rows are cleared where old and new ones could not share a plot, such as after a new
    // frequency range or layout. Making the ghost visible changes nothing until its source is
    // available too; only both together split the plot.
    struct Case { const char* name; std::function<void (WaterfallView&)> change; bool clears; };
    const Case cases[] = {
        { "FFT size", [] (WaterfallView& v) { v.setFftOrder (11); }, true },
        { "sample rate", [] (WaterfallView& v) { v.setSampleRate (44100.0); v.timerCallback(); }, true },
        { "follow Nyquist", [] (WaterfallView& v) { v.setFollowNyquist (false); }, true },
        { "channel mode", [] (WaterfallView& v) { v.setChannelMode (1); }, true },
        { "reassignment", [] (WaterfallView& v) { v.setReassignment (false); }, true },
        { "theme", [] (WaterfallView& v) { v.refreshColours(); }, true },
        { "split", [] (WaterfallView& v) { v.setGhostVisible (true); v.setGhostSourceAvailable (true); }, true },
        { "rows per second", [] (WaterfallView& v) { v.setRowsPerSecond (30); }, false },
        { "colour scheme", [] (WaterfallView& v) { v.setColourScheme (2); }, false },
        { "same channel mode", [] (WaterfallView& v) { v.setChannelMode (0); }, false },
        { "ghost without source", [] (WaterfallView& v) { v.setGhostVisible (true); }, false },
        { "brightness", [] (WaterfallView& v) { v.setBrightness (1.5f); }, false },
    };

    for (const auto& c : cases)
    {
        WaterfallFixture f;
        f.ticks (tone, 2048, 3);
        const int rows = f.writtenRows();
        // Without rows to begin with, the clearing cases would pass without showing anything.
        ASSERT_GT (rows, 0) << c.name;
        c.change (f.view);
        EXPECT_EQ (f.writtenRows(), c.clears ? 0 : rows) << c.name;
    }
}

TEST (WaterfallView, FrozenOrHiddenWritesNothingAndDropsTheGhost)
{
    for (const bool hide : { false, true })
    {
        WaterfallFixture f;
        f.view.setGhostVisible (true);
        f.view.setGhostSourceAvailable (true);
        f.ticks (tone, 2048, 3, tone);
        const int rows = f.writtenRows();

        if (hide)
            f.view.setVisible (false);
        else
            f.view.setFrozen (true);
        // The ticks go on while the view is frozen or hidden. The ghost samples must still be
        // taken out of their FIFO, or they would pile up and be drawn late.
        f.ticks (tone, 2048, 3, tone);
        EXPECT_EQ (f.writtenRows(), rows);
        EXPECT_EQ (f.view.getGhostFifo()->getNumReady(), 0);

        f.view.setVisible (true);
        f.view.setFrozen (false);
        // One block of 2048 is enough for new rows, although a full warm-up would need 4096:
        // pausing must not start the warm-up again.
        f.tick (tone, 2048, tone);
        EXPECT_GT (f.writtenRows(), rows);
    }
}

TEST (WaterfallView, SplitHalvesShareThePlotWithAGap)
{
    struct Case { int componentHeight; int mainHeight; int refHeight; };
    // The two halves share the component height less 54 px. 250 leaves 196, so 98 each; 251 leaves
    // 197, and the odd pixel goes to the main half. 60 leaves 6, so 3 each, and 53 leaves nothing,
    // which must give height 0 and not a negative one.
    for (const auto c : { Case { 250, 98, 98 }, Case { 251, 99, 98 }, Case { 60, 3, 3 }, Case { 53, 0, 0 }, Case { 40, 0, 0 } })
    {
        WaterfallFixture f (462, c.componentHeight);
        f.view.setGhostVisible (true);
        EXPECT_FALSE (f.view.isSplitActive());
        f.view.setGhostSourceAvailable (true);
        // The split counts as active even when the halves have no height, so code that uses the
        // ref image has to cope with an invalid one.
        ASSERT_TRUE (f.view.isSplitActive());

        const auto& main = f.view.getMainPlot();
        const auto& ref = f.view.getRefPlot();
        EXPECT_EQ (main.bounds.getHeight(), c.mainHeight) << c.componentHeight;
        EXPECT_EQ (ref.bounds.getHeight(), c.refHeight) << c.componentHeight;
        EXPECT_EQ (ref.image.isValid(), c.refHeight > 0) << c.componentHeight;
        if (c.refHeight > 0)
        {
            // The ref half ends at the plot's bottom edge, which puts the gap between the halves.
            EXPECT_EQ (ref.bounds.getY(), f.view.getPlotBounds().getBottom() - c.refHeight);
        }
    }
}

TEST (WaterfallView, SplitRowsShowEachSignalInItsHalf)
{
    WaterfallFixture f;
    f.view.setGhostVisible (true);
    f.view.setGhostSourceAvailable (true);
    // The first signal goes to the live sink and the last to the ghost sink; tones three octaves
    // apart make a mix-up of the halves obvious.
    f.ticks (sineSignal (500.0, 48000.0, 0.5f), 2048, 4, sineSignal (4000.0, 48000.0, 0.5f));

    auto loudestFrequency = [&] (const WaterfallPlotImage& plot)
    {
        const auto row = f.newestRow (plot);
        const int column = (int) (std::max_element (row.begin(), row.end()) - row.begin());
        // Adding 0.5 takes the frequency at the middle of the column instead of at its left edge.
        return xToFrequency (f.view.getAxis(), (float) column + 0.5f, (float) plot.getWidth());
    };
    EXPECT_NEAR (loudestFrequency (f.view.getMainPlot()), 500.0f, 15.0f);
    EXPECT_NEAR (loudestFrequency (f.view.getRefPlot()), 4000.0f, 60.0f);
}

TEST (WaterfallView, PlainAndReassignedRowsAgreeOnLevelOnlyReassignedOnesAreSharp)
{
    // A full-scale tone between two bins reads about 0 dB either way, but only the reassigned row
    // keeps it to a column or two; TRN always takes the plain path.
    auto litColumns = [] (bool reassign, int mode)
    {
        // The view is wide so that the spread of a plain row covers clearly more columns than a
        // reassigned one. 1000.5 Hz lies at bin 85.4, as a bin is 48000 / 4096 = 11.7 Hz wide.
        WaterfallFixture f (1100, 250);
        f.view.setChannelMode (mode);
        f.view.setReassignment (reassign);
        f.ticks (sineSignal (1000.5, 48000.0, 1.0f), 2048, 4);
        int lit = 0, top = 0;
        for (const int level : f.newestRow (f.view.getMainPlot()))
        {
            // Level 100 is about -61 dB, so this counts the width of the tone's skirt as well as
            // its peak; level 250, required below, is about -2 dB.
            lit += level > 100 ? 1 : 0;
            top = std::max (top, level);
        }
        EXPECT_GE (top, mode == 2 ? 150 : 250) << reassign << " mode " << mode;  // TRN: the transient part of a steady tone fades
        return lit;
    };

    EXPECT_LE (litColumns (true, 0), 2);
    EXPECT_GT (litColumns (false, 0), 6);
    // Reassignment is switched on here, so a wide row shows that mode 2 overrides it.
    EXPECT_GT (litColumns (true, 2), 6) << "TRN rows come from the plain spectrum";
}

TEST (WaterfallView, NonFiniteSamplesGiveFloorRowsAndPassWithTheirFrame)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const bool reassign : { true, false })
        for (const float bad : { nan, inf, -inf })
        {
            WaterfallFixture f;
            f.view.setReassignment (reassign);
            f.ticks (tone, 2048, 3);

            // Every 500th sample is bad, which puts at least four into the block of 2048 and so
            // into the frame behind the newest row.
            const auto spoilt = [bad] (juce::int64 n, int channel) { return n % 500 == 0 ? bad : tone (n, channel); };
            f.tick (spoilt, 2048);
            // The bad frame must still give a row, and that row must be at the floor in every
            // column: one non-finite sample spreads through the whole FFT.
            const auto row = f.newestRow (f.view.getMainPlot());
            EXPECT_TRUE (std::all_of (row.begin(), row.end(), [] (int level) { return level == 0; }))
                << bad << (reassign ? " reassigned" : " plain");

            // Once the frame holds only good samples again, the tone is back (-6 dB: level 240).
            f.ticks (tone, 2048, 3);
            const auto clean = f.newestRow (f.view.getMainPlot());
            // 230 is about 4 dB below the expected 240, which leaves room for a tone between two
            // bins. It also shows that nothing non-finite stays behind in the view's state.
            EXPECT_GE (*std::max_element (clean.begin(), clean.end()), 230) << bad << (reassign ? " reassigned" : " plain");
        }
}
