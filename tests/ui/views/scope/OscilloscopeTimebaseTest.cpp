// The oscilloscope's timebase driven as the processor and the base's timer drive it: blocks
// through the sinks, the host transport through setTransportInfo, then the tick.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScopeTestSupport.h"

using namespace orvantis::test;

namespace
{
constexpr double dnan = std::numeric_limits<double>::quiet_NaN();
constexpr double dinf = std::numeric_limits<double>::infinity();
constexpr int beat = 24000;  // samples per beat at 120 BPM and 48 kHz
} // namespace

TEST (OscilloscopeTimebase, TraceLengthsFollowTheWindowOnTheNextTick)
{
    struct Case
    {
        int syncMode, division, freeWindow;
        double bpm;
        int length;
    };
    const Case cases[] = {
        { 0, 2, 1, 120.0, 24000 },     // 60000 / 120 x 1 beat
        { 0, 4, 1, 90.0, 128000 },     // a bar at 90
        { 0, 7, 1, 20.0, 1 << 20 },    // the history caps 8 bars at 20 BPM
        { 1, 2, 0, 120.0, 9600 },
        { 1, 2, 5, 120.0, 480000 },
    };
    for (const auto& c : cases)
    {
        ScopeFixture f;
        f.view.setSyncMode (c.syncMode);
        f.view.setTimeDivision (c.division);
        f.view.setFreeWindowIndex (c.freeWindow);
        f.view.setBpm (c.bpm);
        f.run (480, counter, counter);
        EXPECT_EQ (f.traces().traceLength, c.length) << "mode " << c.syncMode << " division " << c.division;
        EXPECT_EQ ((int) f.traces().secondaryHue.size(), c.length);
    }
}

TEST (OscilloscopeTimebase, TempoChangeKeepsTheSamplesAndRedrawsAtTheNewLength)
{
    ScopeFixture f;
    f.view.setChannelMode (1);
    f.run (4800, counter, counter);
    f.paint();
    ASSERT_FALSE (f.view.needsFullRedraw);

    f.view.setBpm (60.0);
    EXPECT_FLOAT_EQ (f.view.getWindowLengthMs(), 1000.0f);
    EXPECT_EQ (f.traces().traceLength, 24000) << "the length follows on the next tick";
    f.run (5280, counter, counter);
    EXPECT_EQ (f.traces().traceLength, 48000);
    EXPECT_EQ (f.traces().primaryTrace[4000], counter (4000)) << "existing samples stay";
    EXPECT_TRUE (f.view.needsFullRedraw);
}

TEST (OscilloscopeTimebase, HostPlayheadPutsTheNewestSampleAtTheEndAndRestartsWithTheDivision)
{
    ScopeFixture f;
    f.view.setChannelMode (1);
    f.playHost (beat / 2, counter);

    const auto& t = f.traces();
    ASSERT_EQ (t.traceLength, beat);
    EXPECT_EQ (t.writePosition, beat / 2);
    EXPECT_TRUE (t.hasSeenPlayback());
    for (int p : { 0, 100, beat / 2 - 1 })
        EXPECT_EQ (t.primaryTrace[(size_t) p], counter (p)) << p;

    // Into the next beat: the trace restarts from the left with the new division's samples.
    f.playHost (beat + 6000, counter);  // ppq 1.25
    EXPECT_EQ (t.writePosition, 6000);
    EXPECT_EQ (t.primaryTrace[5999], counter (beat + 5999)) << "newest sample at end - 1";
    EXPECT_EQ (t.primaryTrace[0], counter (beat));
    EXPECT_EQ (t.primaryTrace[10000], counter (10000)) << "the rest still shows the previous beat";

    // A stopped host holds the picture while the history keeps filling.
    const auto held = t.primaryTrace;
    f.hostBlock (480, counter, 1.3, false);
    EXPECT_EQ (t.primaryTrace, held);

    // A tick without new audio changes nothing, even with the playhead moving.
    f.view.setTransportInfo (1.6, true, 0.0, 0.0);
    f.view.timerCallback();
    EXPECT_EQ (t.writePosition, 6000);
}

TEST (OscilloscopeTimebase, EachDivisionIsFinishedWhenThePlayheadRunsOn)
{
    // "1/16" at 120 BPM is 6000 samples, 12.5 blocks of 480: every pass ends in the middle of
    // a block, and its last samples arrive only with the tick that starts the next division.
    for (int mode : { 1, 2 })
    {
        ScopeFixture f;
        f.view.setChannelMode (mode);
        f.view.setTimeDivision (0);
        f.view.setSpectralColoring (true);
        f.playHost (3 * 6000 + 3000, counter);

        const auto& t = f.traces();
        ASSERT_EQ (t.traceLength, 6000);
        ASSERT_EQ (t.writePosition, 3000);
        for (int p : { 3000, 5759, 5760, 5999 })
        {
            const float shown = mode == 2 ? t.primaryTrace[(size_t) p] + t.secondaryTrace[(size_t) p] : t.primaryTrace[(size_t) p];
            EXPECT_FLOAT_EQ (shown, counter (12000 + p)) << "mode " << mode << " position " << p;
        }
        EXPECT_GT (t.primaryHue[5999] + t.secondaryHue[5999], 0.0f) << "the finished end is coloured too";
    }
}

TEST (OscilloscopeTimebase, SmallStepBackKeepsTheWriteHeadLargerRestartsAndBlanksInTrn)
{
    for (int mode : { 1, 2 })
    {
        ScopeFixture f;
        f.view.setChannelMode (mode);
        f.playHost (2400, counter);
        f.paint();  // makes the trace image
        f.playHost (12000, counter);
        const auto& t = f.traces();
        ASSERT_EQ (t.writePosition, 12000);

        // Back by 480 samples (the tolerance at 48 kHz): nothing moves.
        f.hostBlock (480, counter, 11520.0 / beat);
        EXPECT_EQ (t.writePosition, 12000) << "mode " << mode;

        // Back by more: the trace restarts at 0 with the newest sample at the new end.
        const juce::Image& image = f.view.getTraceLayer().getImage();
        ASSERT_TRUE (image.isValid());
        const int w = image.getWidth();
        EXPECT_GT (countDrawnColumns (image, w / 2 - 40, w / 2 - 2), 30) << "mode " << mode;

        f.hostBlock (480, counter, 6000.0 / beat);
        EXPECT_EQ (t.writePosition, 6000) << "mode " << mode;
        // In TRN the two traces are the transient and tonal parts of the mid, which is L here.
        const float newest = mode == 2 ? t.primaryTrace[5999] + t.secondaryTrace[5999] : t.primaryTrace[5999];
        EXPECT_FLOAT_EQ (newest, counter (12959)) << "mode " << mode;

        const int drawnPastTheHead = countDrawnColumns (image, w / 4 + 4, w / 2 - 2);
        if (mode == 2)
            EXPECT_EQ (drawnPastTheHead, 0) << "TRN blanks the image on a jump";
        else
            EXPECT_GT (drawnPastTheHead, 30) << "other modes keep the old picture ahead of the head";
    }
}

TEST (OscilloscopeTimebase, HostLoopShorterThanTheDivisionBlanksTheRest)
{
    ScopeFixture f;
    f.view.setTimeDivision (4);  // 4 beats
    auto loud = sine (200.0, 0.8f);
    f.playHost (480, loud);
    f.paint();
    f.playHost (4 * beat - 480, loud);  // the whole bar drawn once

    // Then the host loops beat 2: ppq runs from 1 to 2 again and again.
    for (int lap = 0; lap < 2; ++lap)
        for (int k = 1; k <= beat / 480; ++k)
            f.hostBlock (480, loud, 1.0 + (double) k * 480.0 / beat, true, 1.0, 1.0);

    const auto& t = f.traces();
    EXPECT_EQ (t.loopLengthSamples, beat);
    EXPECT_EQ (t.loopStartPosition, beat);

    auto checkImage = [&] (const char* when)
    {
        const auto& image = f.view.getTraceLayer().getImage();
        const double spc = 4.0 * beat / image.getWidth();
        const int loopFrom = (int) std::ceil (beat / spc) + 1, loopTo = (int) (2 * beat / spc) - 1;
        EXPECT_EQ (countDrawnColumns (image, 0, loopFrom - 2), 0) << when;
        EXPECT_EQ (countDrawnColumns (image, loopTo + 2, image.getWidth()), 0) << when;
        EXPECT_EQ (countDrawnColumns (image, loopFrom, loopTo), loopTo - loopFrom) << when;
    };
    checkImage ("after the ticks");

    f.view.setPrimaryVisible (true);  // a full redraw from the buffers
    f.paint();
    checkImage ("after a full redraw");
    EXPECT_NE (t.primaryTrace[100], 0.0f) << "the buffers still hold what lies outside the loop";
}

TEST (OscilloscopeTimebase, NonFiniteAndHugeTransportValues)
{
    struct Case
    {
        const char* name;
        double ppq, loopLength, loopStart;
        bool synced;
        int loopSamples;
    };
    const Case cases[] = {
        { "NaN position", dnan, 0.0, 0.0, false, 0 },
        { "infinite position", dinf, 0.0, 0.0, false, 0 },
        { "huge position", 1.0e300, 0.0, 0.0, true, 0 },
        { "NaN loop", 0.5, dnan, 0.0, true, 0 },
        { "infinite loop", 0.5, dinf, 0.0, true, 0 },
        { "huge loop", 0.5, 1.0e300, 0.0, true, 0 },
        { "NaN loop start", 0.5, 0.25, dnan, true, 0 },
        { "huge loop start", 0.5, 0.25, -1.0e300, true, 6000 },
    };
    for (const auto& c : cases)
    {
        ScopeFixture f;
        f.hostBlock (480, counter, c.ppq, true, c.loopLength, c.loopStart);
        f.hostBlock (480, counter, c.ppq, true, c.loopLength, c.loopStart);
        const auto& t = f.traces();
        EXPECT_EQ (t.hasSeenPlayback(), c.synced) << c.name;
        EXPECT_EQ (t.loopLengthSamples, c.loopSamples) << c.name;
        EXPECT_TRUE (t.loopStartPosition >= 0 && t.loopStartPosition < t.traceLength) << c.name;
        EXPECT_TRUE (t.writePosition >= 0 && t.writePosition <= t.traceLength) << c.name;
    }
}

TEST (OscilloscopeTimebase, FreeRingWrapsAndTheGhostLinesUp)
{
    for (int syncMode : { 1, 0 })  // FREE, and HOST before the first play
    {
        ScopeFixture f;
        f.view.setSyncMode (syncMode);
        f.view.setFreeWindowIndex (0);   // 200 ms = 9600 samples in FREE
        f.view.setTimeDivision (0);      // 1/16 = 6000 samples in HOST
        f.view.setChannelMode (1);
        f.view.setGhostSourceAvailable (true);
        f.view.setGhostVisible (true);
        f.run (12000, counter, counter);

        const auto& t = f.traces();
        const int n = t.traceLength;
        ASSERT_EQ (n, syncMode == 1 ? 9600 : 6000);
        EXPECT_EQ (t.writePosition, 12000 % n);
        const int newest = (t.writePosition + n - 1) % n;
        EXPECT_EQ (t.primaryTrace[(size_t) newest], counter (11999)) << "mode " << syncMode;
        const int oldest = t.writePosition;
        EXPECT_EQ (t.primaryTrace[(size_t) oldest], counter (12000 - n)) << "mode " << syncMode;
        EXPECT_EQ (t.drawnEnd, n);

        // A ghost block of the same length as each live block ends at the same position.
        ScopeFixture g;
        g.view.setSyncMode (syncMode);
        g.view.setFreeWindowIndex (0);
        g.view.setTimeDivision (0);
        g.view.setChannelMode (1);
        g.view.setGhostSourceAvailable (true);
        g.view.setGhostVisible (true);
        g.run (15000, counter, counter, true);
        const auto& gt = g.traces();
        EXPECT_EQ (gt.ghostPrimaryTrace, gt.primaryTrace) << "mode " << syncMode;
        EXPECT_EQ (gt.ghostSecondaryTrace, gt.secondaryTrace) << "mode " << syncMode;
    }
}

TEST (OscilloscopeTimebase, MonoSumGivesTheMeanOnBothTraces)
{
    ScopeFixture f;
    f.view.setChannelMode (3);
    f.run (4800, [] (juce::int64) { return 0.2f; }, [] (juce::int64) { return 0.6f; });
    const auto& t = f.traces();
    for (int p : { 0, 2000, 4799 })
    {
        EXPECT_FLOAT_EQ (t.primaryTrace[(size_t) p], 0.4f);
        EXPECT_FLOAT_EQ (t.secondaryTrace[(size_t) p], 0.4f);
    }
}

TEST (OscilloscopeTimebase, FrozenOrHiddenViewKeepsItsTraces)
{
    ScopeFixture f;
    f.run (4800, counter, counter);
    const auto before = f.traces().primaryTrace;
    const int head = f.traces().writePosition;

    f.view.setFrozen (true);
    f.run (9600, counter, counter);
    f.view.setFrozen (false);
    f.view.setVisible (false);
    f.run (14400, counter, counter);
    EXPECT_EQ (f.traces().primaryTrace, before);
    EXPECT_EQ (f.traces().writePosition, head);

    f.view.setVisible (true);
    f.run (14880, counter, counter);
    EXPECT_EQ (f.traces().writePosition, head + 480) << "FREE goes on with the new samples only";
}

TEST (OscilloscopeTimebase, StartOffsetMovesThePictureWithoutNewAudio)
{
    ScopeFixture f;
    f.view.setChannelMode (1);
    f.playHost (480, counter);
    f.paint();
    f.playHost (beat + 12000, counter);
    const auto before = f.traces().primaryTrace;
    const auto imageBefore = f.paint();
    ASSERT_EQ (f.traces().writePosition, 12000);

    f.view.setTimeOffset (0.25);  // 6000 samples later in the beat
    const auto& t = f.traces();
    EXPECT_EQ (t.writePosition, 6000);
    for (int p : { 0, 5999, 17999 })
        EXPECT_EQ (t.primaryTrace[(size_t) p], before[(size_t) (p + 6000)]) << p;
    EXPECT_EQ (t.primaryTrace[18000], before[0]);
    EXPECT_EQ (t.drawnEnd, beat);

    const auto imageAfter = f.paint();
    int differing = 0;
    for (int x = 40; x < 1078; x += 3)
        for (int y = 24; y < 574; ++y)
            if (imageBefore.getPixelAt (x, y) != imageAfter.getPixelAt (x, y))
            {
                ++differing;
                break;
            }
    EXPECT_GT (differing, 200) << "the picture moved at once";

    // The next block continues at the shifted playhead: 6000 + 480.
    f.hostBlock (480, counter, (double) (f.samplesPushed + 480) / beat);
    EXPECT_EQ (t.writePosition, 6480);
    EXPECT_EQ (t.primaryTrace[6479], counter (f.samplesPushed - 1));
}
