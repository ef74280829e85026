/*
 * Checks the arithmetic behind the oscilloscope's time axis, the parsing of its stored trace order
 * and the split of a stereo sample into two traces. Nearly all tests run a table of inputs through
 * free functions, so a new edge case is one more row. The exceptions are the draw order setting,
 * which goes through the settings file into a constructed view, and the transient split, whose
 * followers carry state from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/SettingsFileFixture.h"
#include "ui/views/scope/ChannelTransform.h"
#include "ui/views/scope/OscilloscopeView.h"
#include "ui/views/scope/ScopeTimebase.h"

using namespace ScopeTimebase;

TEST (ScopeTimebase, WindowLengthsFollowTempoAndTables)
{
    struct Case
    {
        SyncMode mode;
        double bpm;
        int division, freeWindow;
        float ms;
    };
    // A beat lasts 60000 / bpm ms, so a bar of four at 90 BPM is 4 * 666.67 = 2666.67 ms, and the
    // last division, 32 beats at 120 BPM, is 32 * 500 = 16000 ms. A negative free index reads as
    // index 0.
    const Case cases[] = {
        { SyncMode::host, 120.0, 2, 1, 500.0f },     // one beat
        { SyncMode::host, 120.0, 0, 1, 125.0f },     // "1/16"
        { SyncMode::host, 90.0, 4, 1, 2666.6667f },  // a bar at 90
        { SyncMode::host, 120.0, 99, 1, 16000.0f },  // index limited to "8bar"
        { SyncMode::free, 120.0, 2, 0, 200.0f },
        { SyncMode::free, 60.0, 2, 5, 10000.0f },    // the tempo does not matter
        { SyncMode::free, 120.0, 2, -3, 200.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (windowLengthMs (c.mode, c.bpm, c.division, c.freeWindow), c.ms, 0.01f)
            << "bpm " << c.bpm << " division " << c.division << " free " << c.freeWindow;
}

TEST (ScopeTimebase, TraceLengthsAreCappedByTheHistory)
{
    struct Case
    {
        float ms;
        double rate;
        int samples;
    };
    // Samples are ms * rate / 1000: 500 ms at 48 kHz is 24000. The 96000 ms row would need
    // 4608000, above the cap of 1048576. The 1.0e9 row comes to 7.68e11, too large for an int, so
    // the cap has to apply before the conversion.
    const Case cases[] = {
        { 500.0f, 48000.0, 24000 },
        { 10000.0f, 48000.0, 480000 },
        { 96000.0f, 48000.0, 1 << 20 },  // 8 bars at 20 BPM: only the first 2^20 samples
        { 1.0e9f, 768000.0, 1 << 20 },   // no int overflow on the way
        { 0.0f, 48000.0, 0 },
        { 500.0f, 0.0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (traceLengthFor (c.ms, c.rate, 1 << 20), c.samples) << c.ms << " ms at " << c.rate;
}

TEST (ScopeTimebase, OffsetsWrapIntoThirtyTwoBeats)
{
    struct Case
    {
        double in, out;
    };
    // -1.0e-20 is the delicate row: adding 32 to it rounds to exactly 32.0 in a double, which is
    // outside the half-open range, so 0 is expected. fmod of an infinity or a NaN is NaN, hence
    // the separate result for those.
    const Case cases[] = {
        { 33.0, 1.0 }, { -1.0, 31.0 }, { 32.0, 0.0 }, { 0.25, 0.25 }, { -1.0e-20, 0.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0 }, { std::numeric_limits<double>::infinity(), 0.0 },
        { -std::numeric_limits<double>::infinity(), 0.0 }, { 1.0e300, std::fmod (1.0e300, 32.0) },
    };
    for (const auto& c : cases)
    {
        const double a = wrapOffsetBeats (c.in);
        EXPECT_DOUBLE_EQ (a, c.out) << c.in;
        // The comparison above allows a few units in the last place; this one is exact, and a NaN
        // fails it too.
        EXPECT_TRUE (a >= 0.0 && a < 32.0) << c.in;
    }
    // 480 is a hundredth of the rate. The same share of 4000 would be 40, so the second line meets
    // the lower limit of 64.
    EXPECT_EQ (jumpTolerance (48000.0), 480);
    EXPECT_EQ (jumpTolerance (4000.0), 64);
}

TEST (ScopeTimebase, TokensReadAsAtoiWithoutOverflow)
{
    struct Case
    {
        const char* text;
        bool readable;
        int value;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit. No digits at all still counts as readable, with value 0; only a number outside
    // int is refused. The negative limit is one larger in magnitude than the positive one, so
    // 2147483648 fails while -2147483648 passes.
    const Case cases[] = {
        { "2", true, 2 }, { "  1", true, 1 }, { "\t+2", true, 2 }, { "-1", true, -1 }, { "1x", true, 1 },
        { "x", true, 0 }, { "", true, 0 }, { "- 1", true, 0 }, { "0002", true, 2 }, { "2147483647", true, 2147483647 },
        { "-2147483648", true, std::numeric_limits<int>::min() }, { "2147483648", false, 0 },
        { "99999999999", false, 0 }, { "-99999999999999999999999", false, 0 },
    };
    for (const auto& c : cases)
    {
        // No row expects 12345, so a readable token that leaves v unwritten is caught, even where
        // 0 is expected.
        int v = 12345;
        EXPECT_EQ (readAtoiToken (c.text, v), c.readable) << '"' << c.text << '"';
        if (c.readable)
        {
            EXPECT_EQ (v, c.value) << '"' << c.text << '"';
        }
    }
}

TEST (ScopeTimebase, StoredDrawOrderTexts)
{
    struct Case
    {
        const char* text;
        std::vector<int> order;
    };
    // Unreadable tokens and values outside 0 to 2 are dropped first; what is left must be 0, 1 and
    // 2 once each, or the order falls back to 0, 1, 2. So "1,2,0,3,4" loses 3 and 4 and is
    // accepted, while "2,1,0," becomes 2, 1, 0, 0 and is refused.
    const Case cases[] = {
        { "", { 0, 1, 2 } },
        { "1,2,0,3,4", { 1, 2, 0 } },      // the analyser's default
        { "2,1", { 0, 1, 2 } },            // only two entries
        { "x,1,2", { 0, 1, 2 } },          // x reads as 0: 0, 1, 2
        { "2,1,0", { 2, 1, 0 } },
        { "2,x,1", { 2, 0, 1 } },
        { " 2 , +0,1", { 2, 0, 1 } },
        { "2,1,0,", { 0, 1, 2 } },         // the empty last token reads 0: four entries
        { "2,99999999999,1,0", { 2, 1, 0 } },
        { "4294967298,1,0,2", { 1, 0, 2 } },  // would wrap to 2 in 32 bits
        { "1,1,1", { 0, 1, 2 } },          // repeats: refused, as the analyser refuses them
        { "1,1,1,3,4", { 0, 1, 2 } },
        { "2,2,0,3,4", { 0, 1, 2 } },
        { "-1,5,3", { 0, 1, 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseTraceDrawOrder (c.text), c.order) << '"' << c.text << '"';
}

class ScopeDrawOrderSetting : public orvantis::test::SettingsFileFixture {};

TEST_F (ScopeDrawOrderSetting, TheViewReadsTheStoredOrderOnce)
{
    // Stored before the view exists, because the order is read during construction.
    setCurveDrawOrder ("2,0,1,3,4");
    OscilloscopeView view;
    EXPECT_EQ (view.traceOrder, (std::vector<int> { 2, 0, 1 }));

    writeRawSettings ({ { "curveDrawOrder", "99999999999,2,1,0" } });
    OscilloscopeView other;
    EXPECT_EQ (other.traceOrder, (std::vector<int> { 2, 1, 0 }));
}

TEST (ScopeChannelTransform, ModesSplitThePair)
{
    struct Case
    {
        int mode;
        float l, r, out1, out2;
    };
    // Mode 0 gives (0.6 + 0.2) / 2 = 0.4 and (0.6 - 0.2) / 2 = 0.2. In the 3.0e38 row the plain
    // sum would pass float's limit of about 3.4e38 and turn infinite before the halving. Mode 2
    // has its own test, as its result depends on earlier samples.
    const Case cases[] = {
        { 0, 0.6f, 0.2f, 0.4f, 0.2f },   // mid, side
        { 1, 0.6f, 0.2f, 0.6f, 0.2f },
        { 3, 0.6f, 0.2f, 0.4f, 0.4f },   // the mean twice, not the sum
        { 7, 0.6f, 0.2f, 0.4f, 0.2f },   // unknown modes split as M/S
        { 0, 3.0e38f, 3.0e38f, 3.0e38f, 0.0f },  // no overflow in the sum
        { 1, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        ChannelTransform::Followers f;
        float a = -1.0f, b = -1.0f;
        ChannelTransform::split (f, c.mode, c.l, c.r, a, b);
        EXPECT_FLOAT_EQ (a, c.out1) << "mode " << c.mode << " L " << c.l;
        EXPECT_FLOAT_EQ (b, c.out2) << "mode " << c.mode << " L " << c.l;
        EXPECT_EQ (f.fast, 0.0f) << "the followers move in TRN only";
    }
}

TEST (ScopeChannelTransform, TransientShareRisesOnAnAttackAndFadesOnASteadyTone)
{
    // One set of followers serves the whole test: each phase starts from the state the previous
    // one left, so the order matters.
    ChannelTransform::Followers f;
    float transient = 0.0f, tonal = 0.0f;

    // Silence, then a step: the fast follower leads, so the onset counts as transient.
    for (int i = 0; i < 1000; ++i)
        ChannelTransform::split (f, 2, 0.0f, 0.0f, transient, tonal);
    EXPECT_EQ (transient, 0.0f);
    for (int i = 0; i < 200; ++i)
        ChannelTransform::split (f, 2, 0.5f, 0.5f, transient, tonal);
    EXPECT_GT (transient, 0.4f);
    // The two outputs share out the mean of the pair, 0.5, without loss.
    EXPECT_NEAR (transient + tonal, 0.5f, 1.0e-6f);

    // Held for seconds, the slow follower catches up and the tone is tonal.
    for (int i = 0; i < 48000; ++i)
        ChannelTransform::split (f, 2, 0.5f, 0.5f, transient, tonal);
    EXPECT_LT (transient, 0.01f);

    // A non-finite sample counts as silence and leaves the followers finite.
    ChannelTransform::split (f, 2, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             transient, tonal);
    // A NaN stored in a follower would carry into later calls, so the state is checked as well as
    // the outputs.
    EXPECT_TRUE (std::isfinite (f.fast) && std::isfinite (f.slow));
    EXPECT_EQ (transient, 0.0f);
    EXPECT_EQ (tonal, 0.0f);
}
