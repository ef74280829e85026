/*
 * Drives one DSP chain with synthetic blocks and checks the processed audio, the meters and the
 * handling of settings, mostly against values worked out from the input. Settings go in through
 * setters, sometimes before prepare and sometimes after it; a block is then processed in place,
 * and the test reads the buffer or the getters. The fixture holds the chain, a stereo buffer and a
 * running sample position that its helper advances. The order of calls matters: several tests set
 * a value before prepare to avoid a ramp, or run a block so that a new setting is taken up. One
 * test changes modes on one thread while another processes audio.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "dsp/LRStereoStrategy.h"
#include "dsp/MidSideStrategy.h"
#include "dsp/OrvantisDSP.h"
#include "dsp/TonalTransientStrategy.h"
#include "support/SignalGenerators.h"

namespace
{
    // At these values a second holds 93.75 blocks, so the casts that turn seconds into block
    // counts round down: one second becomes 93 blocks, or 47616 samples.
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;

    /** Fills a stereo block from a per-sample function of (channel, absolute sample index). */
    template <typename Fn>
    void fill (juce::AudioBuffer<float>& b, int64_t start, Fn&& fn)
    {
        // Channel 0 is filled completely before channel 1, so fn should depend only on its
        // arguments. A generator that advances its own state on each call would give the two
        // channels different stretches of signal.
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, fn (ch, start + i));
    }

    float sine (int64_t i, float hz, float amplitude)
    {
        return orvantis::test::sineSample (hz, fs, (double) i, amplitude);
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an unprepared chain
    // at its default settings and with position at 0.
    class OrvantisDSPTest : public testing::Test
    {
    protected:
        OrvantisDSP dsp;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        int64_t position = 0;

        // Called by each test rather than from SetUp, because some tests must change settings
        // first and one must never prepare at all.
        void prepare() { dsp.prepare ({ fs, (juce::uint32) blockSize, 2 }); }

        // Processes consecutive blocks of a signal. position carries over from one call to the
        // next, so a sine keeps its phase across blocks and across calls. The buffer is refilled
        // each time because process overwrites it, and afterwards it holds the output of the last
        // block, which tests inspect.
        template <typename Fn>
        void runBlocks (int blocks, Fn&& fn)
        {
            for (int b = 0; b < blocks; ++b)
            {
                fill (buffer, position, fn);
                dsp.process (buffer);
                position += blockSize;
            }
        }
    };
}

TEST_F (OrvantisDSPTest, MeasuresMidAndSidePeaksOfTheInput)
{
    prepare();
    dsp.setGainDb (-40.0f);   // the peaks are taken before the gain
    // Mid is (0.5 + 0.25) / 2 = 0.375 and side is (0.5 - 0.25) / 2 = 0.125, about -8.5 dB and
    // -18.1 dB. Peaks taken after the gain would read 40 dB lower.
    fill (buffer, 0, [] (int ch, int64_t) { return ch == 0 ? 0.5f : 0.25f; });
    dsp.process (buffer);
    EXPECT_NEAR (dsp.getPrimaryPeakDb(), 20.0f * std::log10 (0.375f), 1.0e-3f);
    EXPECT_NEAR (dsp.getSecondaryPeakDb(), 20.0f * std::log10 (0.125f), 1.0e-3f);

    // Silence must read as the -100 dB floor rather than the minus infinity that a bare logarithm
    // gives.
    buffer.clear();
    dsp.process (buffer);
    EXPECT_FLOAT_EQ (dsp.getPrimaryPeakDb(), -100.0f);
    EXPECT_FLOAT_EQ (dsp.getSecondaryPeakDb(), -100.0f);

    // A mono block keeps the last stereo readings.
    fill (buffer, 0, [] (int, int64_t) { return 0.5f; });
    dsp.process (buffer);
    // The mono block is silent on purpose: if it updated the meters, the primary peak would drop
    // to -100 dB instead of staying at the -6.02 dB of the stereo block before it.
    juce::AudioBuffer<float> mono (1, blockSize);
    mono.clear();
    dsp.process (mono);
    EXPECT_NEAR (dsp.getPrimaryPeakDb(), 20.0f * std::log10 (0.5f), 1.0e-3f);
    EXPECT_FLOAT_EQ (dsp.getSecondaryPeakDb(), -100.0f);
}

TEST_F (OrvantisDSPTest, DcMeterFollowsTwoOneSecondLowPasses)
{
    prepare();
    const int blocks = (int) (2.0 * fs / blockSize);
    runBlocks (blocks, [] (int, int64_t) { return 0.5f; });

    // Step response of two cascaded one-pole low-passes with a 1 s time constant.
    const double t = (double) blocks * blockSize / fs;
    // The 187 whole blocks last t = 1.995 s, which gives 0.5 * (1 - 0.136 * 2.995) = 0.296, about
    // -10.6 dB. A single low-pass would already be at 0.432, so the check tells one stage from
    // two.
    const double expected = 0.5 * (1.0 - std::exp (-t) * (1.0 + t));
    EXPECT_NEAR (dsp.getDcLevelDb(), 20.0 * std::log10 (expected), 0.02);

    // 750 more blocks bring the total to about 10 s, where the remaining error of the step
    // response is around 0.05 percent and the meter shows the full 0.5, or -6.02 dB.
    runBlocks ((int) (8.0 * fs / blockSize), [] (int, int64_t) { return 0.5f; });
    EXPECT_NEAR (dsp.getDcLevelDb(), -6.02f, 0.05f);
}

TEST_F (OrvantisDSPTest, DryWetMixesTheInputWithTheGainedSignal)
{
    struct Case { float wet, gainDb, expectedScale; };
    // The expected scale is (1 - wet) + wet * gain: half wet at -20 dB gives 0.5 + 0.5 * 0.1 =
    // 0.55. At -100 dB the gain counts as exactly zero, not as 0.00001.
    const Case cases[] = { { 0.0f, -20.0f, 1.0f }, { 1.0f, -20.0f, 0.1f }, { 0.5f, -20.0f, 0.55f }, { 1.0f, -100.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wet " << c.wet << " gain " << c.gainDb);
        // A new chain for each case, with its settings made before prepare, so that the very first
        // sample already has the final mix and no ramp blurs the comparison.
        OrvantisDSP chain;
        chain.setDryWet (c.wet);
        chain.setGainDb (c.gainDb);
        chain.prepare ({ fs, (juce::uint32) blockSize, 2 });

        juce::AudioBuffer<float> b (2, blockSize);
        fill (b, 0, [] (int ch, int64_t i) { return sine (i, 440.0f, ch == 0 ? 0.5f : 0.3f); });
        chain.process (b);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (b.getSample (ch, i), c.expectedScale * sine (i, 440.0f, ch == 0 ? 0.5f : 0.3f), 1.0e-5f)
                    << "channel " << ch << " sample " << i;
    }
}

// After a device restart the ramp must start from the gain in force, not from unity: a restart at
// -40 dB followed by a move to -30 dB may never play louder than -30 dB.
TEST_F (OrvantisDSPTest, GainChangeRampsFromTheSteadyGainOverFiftyMilliseconds)
{
    dsp.setGainDb (-40.0f);
    prepare();
    runBlocks (4, [] (int, int64_t) { return 0.5f; });
    EXPECT_NEAR (buffer.getSample (0, blockSize - 1), 0.005f, 1.0e-6f);

    prepare();   // a restart, with the same gain
    dsp.setGainDb (-30.0f);

    std::vector<float> out;
    // Eight blocks are 4096 samples, so the output covers the whole 2400-sample ramp and then 1696
    // samples at the steady new gain.
    for (int b = 0; b < 8; ++b)
    {
        fill (buffer, 0, [] (int, int64_t) { return 0.5f; });
        dsp.process (buffer);
        for (int i = 0; i < blockSize; ++i)
            out.push_back (buffer.getSample (0, i));
    }

    const float from = 0.5f * 0.01f, to = 0.5f * juce::Decibels::decibelsToGain (-30.0f);
    const int rampLength = (int) std::floor (fs * 0.05);
    for (size_t i = 0; i < out.size(); ++i)
    {
        // The ramp is linear in gain, not in decibels, and the first sample is already one step
        // along it: sample 0 has progress 1/2400 and sample 2399 reaches 1. The output therefore
        // climbs from 0.005 to about 0.0158.
        const float progress = std::min (1.0f, (float) (i + 1) / (float) rampLength);
        ASSERT_NEAR (out[i], from + (to - from) * progress, 2.0e-6f) << "sample " << i;
    }
}

TEST_F (OrvantisDSPTest, BypassPassesTheBlockAndFreezesTheReadings)
{
    prepare();
    dsp.setGainDb (-6.0f);
    // The 0.01 offset gives the DC meter something to show, and 93 blocks are long enough to fill
    // the 400 ms momentary window, so every reading compared below has moved off its floor.
    runBlocks ((int) (fs / blockSize), [] (int ch, int64_t i) { return sine (i, 1000.0f, ch == 0 ? 0.3f : 0.1f) + 0.01f; });

    const float primary = dsp.getPrimaryPeakDb(), secondary = dsp.getSecondaryPeakDb();
    const float dc = dsp.getDcLevelDb(), momentary = dsp.getLoudnessAnalyzer().getMomentaryLufs();
    ASSERT_GT (momentary, -40.0f);

    dsp.setBypassed (true);
    // Requested while bypassed, so it must remain pending: the maximum checked at the end would
    // fall to its floor if a bypassed block carried out the reset.
    dsp.getLoudnessAnalyzer().requestReset();
    for (int b = 0; b < 20; ++b)
    {
        fill (buffer, 0, [] (int, int64_t i) { return sine (i, 200.0f, 0.9f); });
        auto copy = buffer;
        dsp.process (buffer);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (0, i), copy.getSample (0, i));
    }

    EXPECT_EQ (dsp.getPrimaryPeakDb(), primary);
    EXPECT_EQ (dsp.getSecondaryPeakDb(), secondary);
    EXPECT_EQ (dsp.getDcLevelDb(), dc);
    EXPECT_EQ (dsp.getLoudnessAnalyzer().getMomentaryLufs(), momentary);
    EXPECT_GT (dsp.getLoudnessAnalyzer().getMaxMomentaryLufs(), -100.0f);   // the reset still waits
}

TEST_F (OrvantisDSPTest, NonFiniteSettingsNeverReachTheOutput)
{
    prepare();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    dsp.setGainDb (-6.0f);
    dsp.setDryWet (0.8f);
    dsp.setTransientLengthMs (2.0f);
    dsp.setChannelMode (2);
    dsp.setAuditionFilter1 (true, 1000.0f, 2.0f);
    dsp.setAuditionFilter2 (true, 3000.0f, 1.0f, true);

    // Bad values must be ignored, not clamped. The last one is minus infinity, which clamping
    // would turn into a wet proportion of 0 instead of the 0.8 set before.
    for (float bad : { nan, inf, -inf })
    {
        dsp.setGainDb (bad);
        dsp.setDryWet (bad);
        dsp.setTransientLengthMs (bad);
        dsp.setAuditionFilter1 (true, bad, bad);
        dsp.setAuditionFilter2 (true, bad, bad, true);
    }

    EXPECT_FLOAT_EQ (dsp.gainDb.load(), -6.0f);
    EXPECT_FLOAT_EQ (dsp.wetProportion.load(), 0.8f);
    EXPECT_FLOAT_EQ (dsp.transientLengthMs.load(), 2.0f);

    // The filters' active values are read only after these blocks, once processing has had the
    // chance to pick up whatever the setters left.
    runBlocks (20, [] (int ch, int64_t i) { return sine (i, 1000.0f, ch == 0 ? 0.5f : 0.2f); });
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    EXPECT_FLOAT_EQ (dsp.getAuditionFilter1().getActiveFrequency(), 1000.0f);
    EXPECT_FLOAT_EQ (dsp.getAuditionFilter2().getActiveQ(), 1.0f);
}

TEST_F (OrvantisDSPTest, SettersClampToTheirRanges)
{
    dsp.setDryWet (1.5f);
    EXPECT_FLOAT_EQ (dsp.wetProportion.load(), 1.0f);
    dsp.setDryWet (-0.5f);
    EXPECT_FLOAT_EQ (dsp.wetProportion.load(), 0.0f);
    dsp.setTransientLengthMs (0.0f);
    EXPECT_FLOAT_EQ (dsp.transientLengthMs.load(), 0.1f);
}

// A transient length restored before the device starts must still set the envelope follower.
TEST_F (OrvantisDSPTest, TransientLengthSetBeforePrepareTakesEffect)
{
    EXPECT_FLOAT_EQ (dsp.getFastCoefficient(), 0.02f);
    dsp.setTransientLengthMs (5.0f);
    prepare();
    // At 5 ms the time constant is 240 samples, giving 1 - exp(-1/240), about 0.00416. The 0.5 ms
    // below is 24 samples, giving about 0.0408.
    EXPECT_NEAR (dsp.getFastCoefficient(), 1.0f - std::exp (-1.0f / (48000.0f * 0.005f)), 1.0e-7f);

    dsp.setTransientLengthMs (0.5f);
    runBlocks (1, [] (int, int64_t) { return 0.0f; });
    EXPECT_NEAR (dsp.getFastCoefficient(), 1.0f - std::exp (-1.0f / (48000.0f * 0.0005f)), 1.0e-7f);
}

TEST_F (OrvantisDSPTest, ChannelModeAndOutputSwitchesShapeTheOutput)
{
    prepare();
    dsp.setChannelMode (0);
    dsp.setSecondaryEnabled (false);
    runBlocks (1, [] (int ch, int64_t) { return ch == 0 ? 0.4f : 0.2f; });
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.3f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.3f);

    dsp.setChannelMode (1);
    runBlocks (1, [] (int ch, int64_t) { return ch == 0 ? 0.4f : 0.2f; });
    EXPECT_NE (dynamic_cast<const LRStereoStrategy*> (dsp.getCurrentStrategy()), nullptr);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.4f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.0f);

    dsp.setChannelMode (3);
    dsp.setPrimaryEnabled (false);
    runBlocks (1, [] (int ch, int64_t) { return ch == 0 ? 0.4f : 0.2f; });
    EXPECT_FLOAT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

TEST_F (OrvantisDSPTest, TwoModeChangesBeforeABlockLeaveTheSecond)
{
    prepare();
    ASSERT_NE (dynamic_cast<const MidSideStrategy*> (dsp.getCurrentStrategy()), nullptr);
    dsp.setChannelMode (1);
    dsp.setChannelMode (2);   // the strategy published first is deleted here, never taken
    runBlocks (1, [] (int, int64_t) { return 0.1f; });
    EXPECT_NE (dynamic_cast<const TonalTransientStrategy*> (dsp.getCurrentStrategy()), nullptr);

    // A mode set before prepare is the one prepare builds; unknown modes fall back to M/S.
    OrvantisDSP other;
    other.setChannelMode (1);
    other.prepare ({ fs, (juce::uint32) blockSize, 2 });
    EXPECT_NE (dynamic_cast<const LRStereoStrategy*> (other.getCurrentStrategy()), nullptr);
    other.setChannelMode (7);
    juce::AudioBuffer<float> b (2, blockSize);
    b.clear();
    other.process (b);
    EXPECT_NE (dynamic_cast<const MidSideStrategy*> (other.getCurrentStrategy()), nullptr);
}

// The message thread switches modes while the audio thread runs blocks: every strategy must be
// freed exactly once and never while in use (the sanitizer builds catch either), and the last mode
// set must be the one in use once the dust settles.
class OrvantisDSPConcurrency : public OrvantisDSPTest {};

TEST_F (OrvantisDSPConcurrency, StrategyHandOverSurvivesModeChangesFromAnotherThread)
{
    prepare();
    std::atomic<bool> done { false };
    std::atomic<int> blocksDone { 0 };

    std::thread audio ([this, &done, &blocksDone]
    {
        // The thread has its own buffer and shares only dsp and the two atomics with the test.
        // Short blocks give many hand-over points in a given time.
        juce::AudioBuffer<float> b (2, 64);
        while (! done.load())
        {
            fill (b, 0, [] (int, int64_t i) { return 0.01f * (float) (i % 7); });
            dsp.process (b);
            blocksDone.fetch_add (1);
        }
    });

    // Overlap for real: start once the audio thread runs, and keep changing until it has run many
    // blocks alongside.
    while (blocksDone.load() == 0)
        std::this_thread::yield();

    // Runs until both limits are met, at least 3000 mode changes and 5000 blocks, so neither a
    // slow nor a fast audio thread can cut the overlap short.
    for (int i = 0; blocksDone.load() < 5000 || i < 3000; ++i)
        dsp.setChannelMode (i % 4);
    dsp.setChannelMode (2);

    done.store (true);
    audio.join();

    // The audio thread has been joined, so this thread may now call process itself and let the
    // chain take up the last mode published.
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    dsp.process (b);
    dsp.setChannelMode (2);   // frees what the block just retired
    dsp.process (b);
    EXPECT_NE (dynamic_cast<const TonalTransientStrategy*> (dsp.getCurrentStrategy()), nullptr);
}

TEST_F (OrvantisDSPTest, LoudnessMeasuresTheProcessedOutputAndCountsMonoTwice)
{
    prepare();
    dsp.setGainDb (-6.0f);
    runBlocks ((int) (1.0 * fs / blockSize), [] (int, int64_t i) { return sine (i, 1000.0f, 0.1f); });
    // A 1 kHz sine with peak 0.1 on both channels reads -20 LUFS, so 6 dB less gain gives -26. The
    // mono chain below must also read -20; counting its channel once would give about -23.
    EXPECT_NEAR (dsp.getLoudnessAnalyzer().getMomentaryLufs(), -26.0f, 0.1f);

    OrvantisDSP monoChain;
    monoChain.prepare ({ fs, (juce::uint32) blockSize, 2 });
    juce::AudioBuffer<float> mono (1, blockSize);
    for (int b = 0; b < (int) (fs / blockSize); ++b)
    {
        fill (mono, (int64_t) b * blockSize, [] (int, int64_t i) { return sine (i, 1000.0f, 0.1f); });
        monoChain.process (mono);
    }
    EXPECT_NEAR (monoChain.getLoudnessAnalyzer().getMomentaryLufs(), -20.0f, 0.1f);
}

TEST_F (OrvantisDSPTest, BlocksLongerThanPreparedAreProcessedInPieces)
{
    dsp.setDryWet (0.5f);
    dsp.setGainDb (-6.0f);
    prepare();
    // 1553 samples make three full pieces of 512 and a remainder of 17. Comparing every sample
    // against one continuous sine exposes a piece that is skipped, repeated or mixed with the
    // wrong dry signal.
    juce::AudioBuffer<float> big (2, blockSize * 3 + 17);
    fill (big, 0, [] (int, int64_t i) { return sine (i, 300.0f, 0.5f); });
    dsp.process (big);

    const float scale = 0.5f + 0.5f * juce::Decibels::decibelsToGain (-6.0f);
    for (int i = 0; i < big.getNumSamples(); ++i)
        ASSERT_NEAR (big.getSample (0, i), scale * sine (i, 300.0f, 0.5f), 1.0e-5f) << "sample " << i;
}

TEST_F (OrvantisDSPTest, DoesNothingBeforePrepare)
{
    fill (buffer, 0, [] (int, int64_t) { return 0.5f; });
    // Had the gain been applied, the sample would read 0.05 instead of the untouched 0.5.
    dsp.setGainDb (-20.0f);
    dsp.process (buffer);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_EQ (dsp.getCurrentStrategy(), nullptr);
    EXPECT_FLOAT_EQ (dsp.getPrimaryPeakDb(), -100.0f);
}
