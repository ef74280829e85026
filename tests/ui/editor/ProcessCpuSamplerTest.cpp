/*
 * Feeds the CPU sampler and the performance read-out from clocks set by hand, so that each figure
 * follows from chosen intervals and not from the machine's load. The closures from ManualClocks
 * read its fields at the time of the call; a test therefore moves the fields first and then
 * samples or fires the display's timer callback. One test reads the real process times instead.
 * The read-out is checked through its summary string and through the colours of painted pixels.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/OrvantisAudioProcessor.h"
#include "ui/editor/PerformanceDisplay.h"
#include "ui/editor/ProcessCpuSampler.h"
#include "support/UiTestHelpers.h"

namespace
{
    /** Clocks that the test sets by hand: wall time in ms, CPU time in ms, and a failure switch. */
    struct ManualClocks
    {
        std::int64_t wallMs = 1000;
        double cpuMs = 500.0;
        bool failing = false;

        // The closures hold this object's address, so it has to stay in place for as long as they
        // are called.
        CpuClockSources sources()
        {
            // Wall time goes out in nanoseconds and CPU time in seconds: 100 ms of wall and 50 ms
            // of CPU arrive as 100'000'000 and 0.05, which is 50 %. A failing query leaves s
            // untouched.
            return { [this] { return wallMs * 1'000'000; },
                     [this] (double& s) { if (failing) return false; s = cpuMs / 1000.0; return true; } };
        }
    };
}

TEST (ProcessCpuSampler, FiguresBetweenSamples)
{
    // Advances are added to the clocks before the sample; expected is in percent of one core, with
    // -1 for no figure.
    struct Step { std::int64_t advanceWallMs; double advanceCpuMs; bool failing; double expected; };
    struct Case { const char* name; std::vector<Step> steps; };

    // In the case that spans a failure, 20 + 20 ms of CPU over 200 ms of wall time make 20 %. Had
    // the failed query moved only the wall reference, 40 over 100 would give 40 %.
    const Case cases[] = {
        { "first sample only sets the reference", { { 0, 0, false, -1.0 } } },
        { "half a core", { { 0, 0, false, -1.0 }, { 100, 50, false, 50.0 } } },
        { "two busy threads", { { 0, 0, false, -1.0 }, { 100, 150, false, 150.0 } } },
        { "an unmoved clock keeps the figure", { { 0, 0, false, -1.0 }, { 100, 50, false, 50.0 }, { 0, 30, false, 50.0 } } },
        { "a failed query is unavailable", { { 0, 0, false, -1.0 }, { 100, 50, true, -1.0 } } },
        { "the next interval spans the failure",
          { { 0, 0, false, -1.0 }, { 100, 20, true, -1.0 }, { 100, 20, false, 20.0 } } },
        { "time running backwards in CPU never gives a negative figure", { { 0, 0, false, -1.0 }, { 100, -10, false, 0.0 } } },
    };

    for (const auto& c : cases)
    {
        ManualClocks clocks;
        ProcessCpuSampler sampler;
        // A leftover entry, so that the empty list after the first sample shows that sampling
        // cleared it.
        sampler.threadLoads.push_back ({ "x", 1.0 });

        for (const auto& step : c.steps)
        {
            clocks.wallMs += step.advanceWallMs;
            clocks.cpuMs += step.advanceCpuMs;
            clocks.failing = step.failing;
            sampleProcessCpuUsage (sampler, clocks.sources());
            EXPECT_NEAR (sampler.cpuPercent, step.expected, 1.0e-9) << c.name;
            EXPECT_EQ (sampler.gpuPercent, -1.0) << c.name;
            EXPECT_TRUE (sampler.threadLoads.empty()) << c.name;
        }
    }
}

TEST (ProcessCpuSampler, ReadsTheProcessTimesOfThisProgram)
{
    double before = 0.0, after = 0.0;
    ASSERT_TRUE (getProcessCpuSeconds (before));
    // volatile keeps the loop from being optimised away, so that it really uses CPU time.
    volatile double sink = 0.0;
    for (int i = 0; i < 20'000'000; ++i)
        sink = sink + std::sqrt ((double) i);
    ASSERT_TRUE (getProcessCpuSeconds (after));
    EXPECT_GT (after, before);
    EXPECT_DOUBLE_EQ (timeValueToSeconds (2, 500000), 2.5);
}

TEST (PerformanceDisplay, ReadOutLinesThresholdsAndReset)
{
    // Both thresholds are inclusive: a value equal to one already takes the next colour.
    EXPECT_EQ (PerformanceDisplay::colourForLevel (0.99, 1.0, 3.0), juce::Colour (0xff90ee90));
    EXPECT_EQ (PerformanceDisplay::colourForLevel (1.0, 1.0, 3.0), juce::Colour (0xffffff00));
    EXPECT_EQ (PerformanceDisplay::colourForLevel (3.0, 1.0, 3.0), juce::Colour (0xffff0000));

    OrvantisAudioProcessor processor;
    PerformanceDisplay display;
    display.setBounds (0, 0, 210, 178);

    ManualClocks clocks;
    clocks.failing = true;
    display.setClockSources (clocks.sources());

    // Without a processor the read-out says so; the summary stays empty.
    display.timerCallback();
    EXPECT_TRUE (display.getLastSummary().isEmpty());

    display.setProcessor (&processor);
    processor.loadStats.averageMs = 1.0;
    processor.loadStats.loadPercent = 30.0;
    display.timerCallback();
    EXPECT_EQ (display.getLastSummary(), "1.00|30|-1|-1|");

    // "Avg" in yellow at exactly 1 ms, "CPU: --" in grey while the query fails.
    const auto image = orvantis::test::paintToImage (display);
    // Text lines are 14 pixels apart. One near pixel is enough, and the tolerance allows for
    // smoothed glyph edges.
    auto hasColourInRow = [&] (int yTop, juce::Colour colour)
    {
        for (int y = yTop; y < yTop + 14; ++y)
            for (int x = 5; x < 120; ++x)
                if (orvantis::test::coloursNear (image.getPixelAt (x, y), colour, 40))
                    return true;
        return false;
    };
    EXPECT_TRUE (hasColourInRow (5, juce::Colour (0xffffff00)));
    EXPECT_TRUE (hasColourInRow (19, juce::Colour (0xffffff00)));
    EXPECT_TRUE (hasColourInRow (33, juce::Colour (0xff808080)));
    // A failed query must not look like a low, healthy load.
    EXPECT_FALSE (hasColourInRow (33, juce::Colour (0xff90ee90)));

    processor.loadStats.averageMs = 3.0;
    display.timerCallback();
    const auto red = orvantis::test::paintToImage (display);
    bool redFound = false;
    for (int y = 5; y < 19 && ! redFound; ++y)
        for (int x = 5; x < 120 && ! redFound; ++x)
            redFound = orvantis::test::coloursNear (red.getPixelAt (x, y), juce::Colour (0xffff0000), 40);
    EXPECT_TRUE (redFound);

    // The click clears the figures in the processor itself, not just what the display shows.
    orvantis::test::clickAt (display, 20.0f, 20.0f);
    EXPECT_EQ (processor.loadStats.averageMs.load(), 0.0);
    EXPECT_EQ (processor.loadStats.loadPercent.load(), 0.0);
    EXPECT_EQ (processor.loadStats.blockCount.load(), 0);
}
