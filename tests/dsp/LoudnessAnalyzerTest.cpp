/*
 * Checks LoudnessAnalyzer by feeding it sines in blocks of 100 ms and reading its figures between
 * blocks. A meter is prepared first, a feeder then sizes its buffer from the meter's block length,
 * and the tests count blocks to know which windows are full. A reading of -100 stands for silence
 * or for a figure that has too little signal so far. Later tests cover what a reset, a second
 * prepare and a NaN sample do to the stored state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "LoudnessTestSignals.h"
#include "support/SignalGenerators.h"

using orvantis::test::ToneFeeder;
using orvantis::test::ToneSegment;

namespace
{
    /** Feeds whole 100 ms blocks of a 1 kHz sine whose level (dBFS) may change per block. */
    class BlockFeeder
    {
    public:
        // The meter must be prepared before it is passed in, as the buffer takes its length from
        // it. The initialiser reads the parameter m because block is declared, and so initialised,
        // before the member meter.
        BlockFeeder (LoudnessAnalyzer& m, double sampleRate) : block ((size_t) m.getBlockLength()), meter (m), fs (sampleRate) {}

        // The sample index runs on from block to block, so the sine keeps its phase and no click
        // at a block edge disturbs the peak or loudness. Levels of -200 dBFS or less become exact
        // zeros, and mono passes a null right channel.
        void feedBlock (double dbfs, bool mono = false)
        {
            const double amplitude = dbfs <= -200.0 ? 0.0 : std::pow (10.0, dbfs / 20.0);
            for (auto& x : block)
                x = (float) (amplitude * orvantis::test::sineValue (1000.0, fs, (double) (index++)));
            meter.process (block.data(), mono ? nullptr : block.data(), (int) block.size());
        }

        // Public so that a test can damage a sample and feed the buffer itself; the next feedBlock
        // overwrites the whole of it.
        std::vector<float> block;

    private:
        LoudnessAnalyzer& meter;
        double fs;
        int64_t index = 0;
    };

    constexpr double silence = -1000.0;

    // Being a base class of the fixture, it is constructed before the fixture's members, so the
    // meter is already prepared when the feeder asks for its block length.
    struct PreparedMeter
    {
        LoudnessAnalyzer meter;
        PreparedMeter() { meter.prepare (48000.0); }
    };

    /** A meter prepared at 48 kHz and a feeder for it. */
    class LoudnessAnalyzerTest : public testing::Test, protected PreparedMeter
    {
    protected:
        BlockFeeder feeder { meter, 48000.0 };
    };
}

TEST (LoudnessAnalyzer, BlockLengthIsOneTenthOfTheRate)
{
    struct Case { double fs; int expected; };
    // The length is a tenth of the rate but at least one sample: 1 Hz would give 0.1 and 0 Hz
    // nothing, and both end up at 1.
    for (const auto& c : { Case { 44100.0, 4410 }, Case { 48000.0, 4800 }, Case { 0.0, 1 }, Case { 1.0, 1 } })
    {
        LoudnessAnalyzer meter;
        meter.prepare (c.fs);
        EXPECT_EQ (meter.getBlockLength(), c.expected) << c.fs;

        // A meaningless rate still leaves a meter that reads without NaN.
        std::vector<float> x (100, 0.5f);
        meter.process (x.data(), x.data(), 100);
        EXPECT_FALSE (std::isnan (meter.getMomentaryLufs())) << c.fs;
    }
}

TEST_F (LoudnessAnalyzerTest, SilenceReadsTheFloor)
{
    // Seven seconds is longer than the 59 blocks the loudness range needs, so the floor readings
    // below come from silence and not from a window still filling.
    for (int b = 0; b < 70; ++b)
        feeder.feedBlock (silence);

    EXPECT_FLOAT_EQ (meter.getMomentaryLufs(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getShortTermLufs(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getIntegratedLufs(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getPeakDb(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getRmsDb(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getLoudnessRange(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getPsr(), 0.0f);
    EXPECT_FLOAT_EQ (meter.getCrestDb(), 0.0f);
    EXPECT_FLOAT_EQ (meter.getPlr(), 0.0f);
}

TEST_F (LoudnessAnalyzerTest, ReadingsAppearAfterTheirWindowsFill)
{

    feeder.feedBlock (-20.0);
    EXPECT_NEAR (meter.getMomentaryLufs(), -20.0f, 0.2f);   // the mean over the one block there is
    EXPECT_NEAR (meter.getShortTermLufs(), -20.0f, 0.2f);

    // b is the number of blocks fed so far, the one above included. The integrated figure first
    // appears at block 13 and the range at block 59.
    for (int b = 2; b <= 59; ++b)
    {
        feeder.feedBlock (-20.0);
        if (b == 12)
        {
            EXPECT_FLOAT_EQ (meter.getIntegratedLufs(), -100.0f);
        }
        if (b == 13)
        {
            EXPECT_NEAR (meter.getIntegratedLufs(), -20.0f, 0.1f);
        }
        if (b == 58)
        {
            EXPECT_FLOAT_EQ (meter.getLoudnessRange(), -100.0f);
        }
    }

    EXPECT_FLOAT_EQ (meter.getLoudnessRange(), 0.0f);   // a steady tone has no range
}

// Peak, RMS and their relations for a sine, against the closed forms: peak A, RMS A / sqrt 2.
TEST_F (LoudnessAnalyzerTest, PeakAndRmsFiguresOfASine)
{
    for (int b = 0; b < 40; ++b)
        feeder.feedBlock (-12.0);

    // A sine's RMS lies 20 log10 (sqrt 2) = 3.0103 dB below its peak, which is also the crest
    // figure expected below.
    const float peak = -12.0f, rms = -12.0f - 3.0103f;
    EXPECT_NEAR (meter.getPeakDb(), peak, 0.01f);
    EXPECT_NEAR (meter.getMaxPeakDb(), peak, 0.01f);
    EXPECT_NEAR (meter.getRmsDb(), rms, 0.01f);
    EXPECT_NEAR (meter.getLongTermRmsDb(), rms, 0.01f);
    EXPECT_NEAR (meter.getMaxRmsDb(), rms, 0.01f);
    EXPECT_NEAR (meter.getMaxMomentaryRmsDb(), rms, 0.01f);
    EXPECT_NEAR (meter.getCrestDb(), 3.0103f, 0.02f);
    EXPECT_NEAR (meter.getPsr(), peak - meter.getShortTermLufs(), 1.0e-4f);
    EXPECT_NEAR (meter.getPlr(), peak - meter.getIntegratedLufs(), 1.0e-4f);
    EXPECT_NEAR (meter.getMaxMomentaryLufs(), -12.0f, 0.1f);
    EXPECT_NEAR (meter.getMaxShortTermLufs(), -12.0f, 0.1f);

    // The peak holds for 3 s, then follows the quieter signal.
    for (int b = 0; b < 29; ++b)
        feeder.feedBlock (-30.0);
    EXPECT_NEAR (meter.getPeakDb(), peak, 0.01f);
    // After 29 quiet blocks one loud block is still inside the 3 s window of 30; this one pushes
    // it out. The maximum peak has no window and stays.
    feeder.feedBlock (-30.0);
    EXPECT_NEAR (meter.getPeakDb(), -30.0f, 0.01f);
    EXPECT_NEAR (meter.getMaxPeakDb(), peak, 0.01f);
}

TEST (LoudnessAnalyzer, MonoReadsAsTheSameSignalOnBothChannels)
{
    LoudnessAnalyzer stereo, mono;
    stereo.prepare (44100.0);
    mono.prepare (44100.0);
    BlockFeeder stereoFeeder (stereo, 44100.0), monoFeeder (mono, 44100.0);

    for (int b = 0; b < 45; ++b)
    {
        // The level climbs from -30 to -22 dBFS and drops back every nine blocks, so the two
        // meters are compared while their windows hold mixed levels, not just a steady tone.
        const double level = -30.0 + (double) (b % 9);
        stereoFeeder.feedBlock (level);
        monoFeeder.feedBlock (level, true);
        ASSERT_FLOAT_EQ (mono.getMomentaryLufs(), stereo.getMomentaryLufs()) << "block " << b;
        ASSERT_FLOAT_EQ (mono.getShortTermLufs(), stereo.getShortTermLufs()) << "block " << b;
        ASSERT_FLOAT_EQ (mono.getIntegratedLufs(), stereo.getIntegratedLufs()) << "block " << b;
        ASSERT_FLOAT_EQ (mono.getPeakDb(), stereo.getPeakDb()) << "block " << b;
    }
}

TEST_F (LoudnessAnalyzerTest, ResetRestartsTheLongTermFiguresOnly)
{
    for (int b = 0; b < 70; ++b)
        feeder.feedBlock (-10.0);
    ASSERT_GT (meter.getLoudnessRange(), -100.0f);

    // The request only leaves a mark; the figures change when the next process call carries it
    // out, so the integrated reading is still there on the following line.
    meter.requestReset();
    EXPECT_GT (meter.getIntegratedLufs(), -100.0f);   // honoured by the feeding thread, not here

    // One block follows the reset, too few for the integrated figure or the range, so both return
    // to -100. The long-term RMS covers this block alone: -30 - 3.01 = -33.01 dB.
    feeder.feedBlock (-30.0);
    float history[10];
    EXPECT_EQ (meter.getShortTermHistory (history, 10), 1);   // only the block after the reset
    EXPECT_FLOAT_EQ (meter.getIntegratedLufs(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getLoudnessRange(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getPlr(), 0.0f);
    EXPECT_NEAR (meter.getMaxPeakDb(), -30.0f, 0.01f);
    EXPECT_NEAR (meter.getLongTermRmsDb(), -33.01f, 0.02f);

    // The 3 s windows keep their history: the short-term still remembers the loud part.
    EXPECT_GT (meter.getShortTermLufs(), -11.0f);
    // The maximum restarts from the current short-term value. With 29 loud blocks and one quiet
    // one in the window, that is about -10.1 LUFS.
    EXPECT_NEAR (meter.getMaxShortTermLufs(), meter.getShortTermLufs(), 1.0e-4f);
    EXPECT_NEAR (meter.getPeakDb(), -10.0f, 0.01f);
}

TEST (LoudnessAnalyzer, ShortTermHistoryCopiesTheNewestOldestFirst)
{
    // A low rate (still above the K-weighting's shelf) keeps ten minutes of blocks quick to synthesise.
    const double fs = 4000.0;
    LoudnessAnalyzer meter;
    meter.prepare (fs);
    std::vector<float> block ((size_t) meter.getBlockLength());
    std::vector<float> written;

    for (int b = 0; b < 6000; ++b)
    {
        // A 500 Hz tone of rising level makes every short-term value different.
        const double amplitude = std::pow (10.0, (-60.0 + b * 0.01) / 20.0);
        // The phase advances an eighth of a cycle per sample, so the 400 samples of a block hold
        // 50 whole cycles. Starting again at i = 0 therefore joins the blocks without a jump.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (float) (amplitude * std::sin (0.25 * juce::MathConstants<double>::pi * (double) i));
        meter.process (block.data(), block.data(), (int) block.size());
        written.push_back (meter.getShortTermLufs());

        // Twenty values exist by now, so the newest ten are written[10] to written[19], returned
        // in that order.
        if (b == 19)
        {
            std::vector<float> ten (10);
            ASSERT_EQ (meter.getShortTermHistory (ten.data(), 10), 10);
            for (int i = 0; i < 10; ++i)
                EXPECT_FLOAT_EQ (ten[(size_t) i], written[(size_t) (10 + i)]) << i;
        }
    }

    std::vector<float> all (5000);
    // The history holds 3000 values, five minutes. Asking for 5000 after 6000 blocks yields the
    // later half, from written[3000] on, and the return value tells how much of the buffer was
    // filled.
    ASSERT_EQ (meter.getShortTermHistory (all.data(), 5000), 3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_FLOAT_EQ (all[(size_t) i], written[(size_t) (3000 + i)]) << i;

    EXPECT_EQ (meter.getShortTermHistory (nullptr, 10), 0);
    EXPECT_EQ (meter.getShortTermHistory (all.data(), 0), 0);
}

TEST_F (LoudnessAnalyzerTest, RecoversFromANonFiniteSample)
{
    feeder.feedBlock (-20.0);

    feeder.block[100] = std::numeric_limits<float>::quiet_NaN();
    meter.process (feeder.block.data(), feeder.block.data(), (int) feeder.block.size());

    // Forty blocks outlast the 3 s window, so the damaged block has left it by the time of the
    // readings; a NaN kept in a filter or running sum would still show.
    for (int b = 0; b < 40; ++b)
        feeder.feedBlock (-20.0);
    EXPECT_NEAR (meter.getMomentaryLufs(), -20.0f, 0.1f);
    EXPECT_NEAR (meter.getShortTermLufs(), -20.0f, 0.5f);
}

TEST (LoudnessAnalyzer, PrepareClearsEverything)
{
    LoudnessAnalyzer meter;
    meter.prepare (48000.0);
    ToneFeeder (48000.0).feed (meter, { ToneSegment { -15.0, 7.0 } });
    // Seven seconds of tone give the range a real reading first, which makes its return to -100
    // after the second prepare meaningful.
    ASSERT_GT (meter.getLoudnessRange(), -100.0f);

    meter.prepare (44100.0);
    EXPECT_EQ (meter.getBlockLength(), 4410);
    EXPECT_FLOAT_EQ (meter.getMomentaryLufs(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getMaxPeakDb(), -100.0f);
    EXPECT_FLOAT_EQ (meter.getLoudnessRange(), -100.0f);
    float history[4];
    EXPECT_EQ (meter.getShortTermHistory (history, 4), 0);
}
