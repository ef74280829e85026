/*
 * Renders short runs of the test-signal generator and compares them with values worked out on
 * their own: closed-form sines, a hand-written random number generator and band powers from an
 * FFT. Tests take a configured generator from makeGenerator, pull samples through render and judge
 * the two channels that come back. The generator keeps its phase, noise sequence and sweep
 * position from one call to the next, so the order and length of the render calls are part of the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/TestSignalGenerator.h"

namespace
{
    constexpr double twoPi = 6.283185307179586476925;

    // JUCE's 48-bit linear congruential generator, written out from its definition.
    struct Lcg
    {
        std::uint64_t seed;

        // Advances the seed and scales its top 32 bits to a float from 0 to just below 1. The
        // product may wrap around in 64 bits, which does no harm because the mask keeps only the
        // low 48.
        float nextFloat()
        {
            seed = (seed * 0x5DEECE66Dull + 11) & ((1ull << 48) - 1);
            const float f = (float) (std::uint32_t) (seed >> 16) / 4294967296.0f;
            // A float has 24 significant bits, so 0xFFFFFFFF rounds up to 4294967296 and the
            // division gives exactly 1.0. The clamp keeps the result below 1.
            return f >= 1.0f ? 1.0f - 1.0f / 8388608.0f : f;
        }
    };

    struct Rendered
    {
        std::vector<float> left, right;
    };

    // The frequency is not set here, so a test that does not choose one gets the default of 1 kHz.
    // The default level of 0 dB is a gain of 1, which lets noise be compared without scaling.
    TestSignalGenerator makeGenerator (int type, int mode, double fs = 48000.0, float levelDb = 0.0f)
    {
        TestSignalGenerator g;
        g.prepare (fs);
        g.setEnabled (true);
        g.setSignalType (type);
        g.setStereoMode (mode);
        g.setLevelDb (levelDb);
        return g;
    }

    // Plays the next n samples into a silent stereo buffer and copies both channels out. The
    // generator is taken by reference, so a second call continues where the first stopped.
    Rendered render (TestSignalGenerator& g, int n)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        g.process (b, n);
        Rendered r;
        r.left.assign (b.getReadPointer (0), b.getReadPointer (0) + n);
        r.right.assign (b.getReadPointer (1), b.getReadPointer (1) + n);
        return r;
    }

    // Largest absolute sample; an empty vector gives 0.
    float peak (const std::vector<float>& v)
    {
        float p = 0.0f;
        for (auto x : v)
            p = std::max (p, std::abs (x));
        return p;
    }
}

TEST (TestSignalGenerator, SineGoldenSamples)
{
    // At 1 kHz and 48 kHz one period is 48 samples, so 64 samples run past a full turn. The gain
    // is about 0.1259, which puts the first sample at 0.1259 * sin (0.1309), about 0.0164.
    auto g = makeGenerator (TestSignalGenerator::sine, TestSignalGenerator::mono, 48000.0, -18.0f);
    const auto r = render (g, 64);
    const double a = std::pow (10.0, -18.0 / 20.0);
    for (int i = 0; i < 64; ++i)
    {
        // The phase advances before the first sample is taken.
        const double expected = a * std::sin ((i + 1) * 1000.0 * twoPi / 48000.0);
        ASSERT_NEAR (r.left[(size_t) i], expected, 1e-6) << "sample " << i;
        ASSERT_EQ (r.right[(size_t) i], r.left[(size_t) i]) << "sample " << i;
    }
}

TEST (TestSignalGenerator, NoiseFollowsTheSeededGeneratorsSampleForSample)
{
    // White noise at 0 dB needs no gain, so the samples can be compared for exact equality rather
    // than within a tolerance.
    auto white = makeGenerator (TestSignalGenerator::whiteNoise, TestSignalGenerator::quadrature);
    const auto r = render (white, 256);
    // Each channel draws from a generator of its own with its own seed, so the left sequence does
    // not depend on how many values the right one has used.
    Lcg left { 0x12345679 }, right { 0x7abcdef1 };
    for (size_t i = 0; i < 256; ++i)
    {
        ASSERT_EQ (r.left[i], left.nextFloat() * 2.0f - 1.0f) << "sample " << i;
        ASSERT_EQ (r.right[i], right.nextFloat() * 2.0f - 1.0f) << "sample " << i;
    }

    // A reset restarts phases and filters but never re-seeds: the sequence carries on.
    white.reset();
    // The local left generator has already made 256 draws and simply goes on. Had the reset seeded
    // the noise again, the first of these eight samples would be draw 1 instead of draw 257.
    const auto next = render (white, 8);
    for (size_t i = 0; i < 8; ++i)
        ASSERT_EQ (next.left[i], left.nextFloat() * 2.0f - 1.0f) << "sample " << i << " after reset";

    // Every generator built afresh plays the same pink noise.
    auto pinkA = makeGenerator (TestSignalGenerator::pinkNoise, TestSignalGenerator::decorrelated);
    auto pinkB = makeGenerator (TestSignalGenerator::pinkNoise, TestSignalGenerator::decorrelated);
    const auto a = render (pinkA, 4096), b = render (pinkB, 4096);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, a.right);
}

TEST (TestSignalGenerator, PinkNoiseHasEqualPowerPerOctaveAndWhiteDoubles)
{
    // Power in the octaves 150-300 Hz and 2.4-4.8 kHz, averaged over Hann-windowed frames.
    const auto octaveRatioDb = [] (int type)
    {
        auto g = makeGenerator (type, TestSignalGenerator::mono);
        // Frames of 4096 samples give bins about 11.7 Hz apart. Averaging 48 of them steadies the
        // estimate, since the power of a single noise frame scatters widely.
        constexpr int order = 12, n = 1 << order, frames = 48;
        juce::dsp::FFT fft (order);
        // JUCE's frequency-only transform works in place and needs room for twice the transform
        // size.
        std::vector<float> window (n), work (2 * n);
        // The window is not normalised: its gain is the same in both bands and cancels in the
        // ratio.
        juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), n, juce::dsp::WindowingFunction<float>::hann, false);
        std::vector<double> power (n / 2 + 1, 0.0);

        for (int f = 0; f < frames; ++f)
        {
            // The generator lives outside the loop, so each frame holds fresh noise rather than
            // the same 4096 samples again.
            const auto r = render (g, n);
            // The previous transform left its magnitudes in this array, so it is cleared before
            // the new frame is copied in.
            std::fill (work.begin(), work.end(), 0.0f);
            for (int i = 0; i < n; ++i)
                work[(size_t) i] = r.left[(size_t) i] * window[(size_t) i];
            // The transform leaves magnitudes in the first n / 2 + 1 places; they are squared
            // below to add up power.
            fft.performFrequencyOnlyForwardTransform (work.data(), true);
            for (int b = 0; b <= n / 2; ++b)
                power[(size_t) b] += (double) work[(size_t) b] * work[(size_t) b];
        }

        const auto band = [&] (double lowHz, double highHz)
        {
            double sum = 0.0;
            // Rounding both edges up makes the band half-open, so neighbouring bands never share a
            // bin. For 150 to 300 Hz the edges 12.8 and 25.6 become bins 13 to 25; for 2.4 to 4.8
            // kHz they give bins 205 to 409.
            for (int b = (int) std::ceil (lowHz * n / 48000.0); b < (int) std::ceil (highHz * n / 48000.0); ++b)
                sum += power[(size_t) b];
            return sum;
        };
        return 10.0 * std::log10 (band (2400.0, 4800.0) / band (150.0, 300.0));
    };

    EXPECT_NEAR (octaveRatioDb (TestSignalGenerator::pinkNoise), 0.0, 1.5);
    // White noise has equal power per hertz. The upper band is 16 times as wide as the lower, and
    // 10 * log10 (16) is 12.04 dB, or about 3 dB for each of the four octaves between them.
    EXPECT_NEAR (octaveRatioDb (TestSignalGenerator::whiteNoise), 12.04, 1.5);
}

TEST (TestSignalGenerator, StereoLayouts)
{
    // rightOverLeft is used only where the left channel sounds. Modes 6 and -1 lie outside the
    // known layouts and must leave both channels silent.
    struct Case { int mode; float rightOverLeft; bool leftSilent; };
    const Case cases[] = {
        { TestSignalGenerator::mono, 1.0f, false },
        { TestSignalGenerator::antiPhase, -1.0f, false },
        { TestSignalGenerator::leftOnly, 0.0f, false },
        { TestSignalGenerator::rightOnly, 0.0f, true },
        { 6, 0.0f, true },
        { -1, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        auto g = makeGenerator (TestSignalGenerator::sine, c.mode, 48000.0, -6.0f);
        // Ten whole periods; sample 11 falls exactly on a quarter turn, so the measured peak is
        // the level itself.
        const auto r = render (g, 480);
        const float level = std::pow (10.0f, -6.0f / 20.0f);
        // With a silent left channel no ratio can describe the right one, so its peak is checked
        // instead.
        if (c.leftSilent)
        {
            EXPECT_EQ (peak (r.left), 0.0f) << "mode " << c.mode;
            EXPECT_NEAR (peak (r.right), c.mode == TestSignalGenerator::rightOnly ? level : 0.0f, 1e-4) << "mode " << c.mode;
            continue;
        }
        EXPECT_NEAR (peak (r.left), level, 1e-4) << "mode " << c.mode;
        for (size_t i = 0; i < r.left.size(); ++i)
            ASSERT_EQ (r.right[i], c.rightOverLeft * r.left[i]) << "mode " << c.mode << " sample " << i;
    }
}

TEST (TestSignalGenerator, QuadratureLagsByAQuarterTurnAndDecorrelatedRunsASecondPhase)
{
    auto q = makeGenerator (TestSignalGenerator::sine, TestSignalGenerator::quadrature, 48000.0, 0.0f);
    const auto r = render (q, 200);
    // -cos (x) equals sin (x - pi / 2), a quarter turn behind the left channel. The first right
    // sample is therefore close to -0.991.
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR (r.right[(size_t) i], -std::cos ((i + 1) * 1000.0 * twoPi / 48000.0), 1e-6) << "sample " << i;

    // The second oscillator of "Decorrelated" starts at a random phase that each reset draws anew.
    auto d = makeGenerator (TestSignalGenerator::sine, TestSignalGenerator::decorrelated, 48000.0, 0.0f);
    // One period of 48 samples. With an arbitrary start phase the nearest sample may miss the
    // crest by half a step, 3.75 degrees, where the sine is still 0.9979; this is why the peak
    // check below allows 5e-3.
    const auto first = render (d, 48);
    d.reset();
    const auto second = render (d, 48);
    EXPECT_EQ (first.left, second.left);
    EXPECT_NE (first.right, second.right);
    EXPECT_NEAR (peak (first.right), 1.0f, 5e-3);
}

TEST (TestSignalGenerator, LevelDcOffsetAndFrequencyLimits)
{
    // The offset is in percent of full scale, so 10 gives 0.1, and it follows the stereo mode:
    // anti-phase turns it to -0.1 on the right.
    struct Case { const char* name; int type; int mode; float levelDb, dcPercent, hz; float expectedPeak, expectedLeftMean, expectedRightMean; };
    const Case cases[] = {
        { "-60 dBFS", TestSignalGenerator::sine, 0, -60.0f, 0.0f, 1000.0f, 0.001f, 0.0f, 0.0f },
        { "-100 dBFS is silence", TestSignalGenerator::sine, 0, -100.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f },
        { "offset on silence", TestSignalGenerator::silence, 0, -18.0f, 10.0f, 1000.0f, 0.1f, 0.1f, 0.1f },
        { "offset anti-phase", TestSignalGenerator::silence, 1, -18.0f, 10.0f, 1000.0f, 0.1f, 0.1f, -0.1f },
        { "tiny offset ignored", TestSignalGenerator::silence, 0, -18.0f, 0.00005f, 1000.0f, 0.0f, 0.0f, 0.0f },
        { "offset under a -100 dB sine", TestSignalGenerator::sine, 0, -120.0f, -5.0f, 1000.0f, 0.05f, -0.05f, -0.05f },
        { "unknown type is silence", 9, 0, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto g = makeGenerator (c.type, c.mode, 48000.0, c.levelDb);
        g.setDcOffset (c.dcPercent);
        g.setFrequency (c.hz);
        // 4800 samples hold 100 whole periods of 1 kHz, so the sine averages to zero and the mean
        // shows the offset alone.
        const auto r = render (g, 4800);
        double leftMean = 0.0, rightMean = 0.0;
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            leftMean += r.left[i] / 4800.0;
            rightMean += r.right[i] / 4800.0;
        }
        EXPECT_NEAR (peak (r.left), c.expectedPeak, 1e-6) << c.name;
        EXPECT_NEAR (leftMean, c.expectedLeftMean, 1e-6) << c.name;
        EXPECT_NEAR (rightMean, c.expectedRightMean, 1e-6) << c.name;
    }

    // Frequencies outside 20 Hz .. 20 kHz play at the nearest limit.
    for (const auto& [asked, played] : { std::pair { 5.0f, 20.0 }, std::pair { 30000.0f, 20000.0 } })
    {
        // At 96 kHz the upper limit of 20 kHz stays well below half the sample rate.
        auto g = makeGenerator (TestSignalGenerator::sine, 0, 96000.0);
        g.setFrequency (asked);
        const auto r = render (g, 64);
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR (r.left[(size_t) i], std::sin ((i + 1) * played * twoPi / 96000.0), 1e-5) << asked << " Hz, sample " << i;
    }
}

TEST (TestSignalGenerator, NonFiniteSettingsFallBackToTheDefaults)
{
    auto g = makeGenerator (TestSignalGenerator::sine, 0);
    g.setFrequency (std::numeric_limits<float>::quiet_NaN());
    // makeGenerator has set 0 dB before this, so reading -18 dB afterwards shows a return to the
    // default rather than the earlier value being kept.
    g.setLevelDb (std::numeric_limits<float>::infinity());
    g.setDcOffset (-std::numeric_limits<float>::quiet_NaN());
    g.setSweepRate (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (g.getFrequency(), 1000.0f);
    EXPECT_EQ (g.getLevelDb(), -18.0f);
    EXPECT_EQ (g.getDcOffset(), 0.0f);
    EXPECT_EQ (g.getSweepRate(), 10.0f);

    const auto r = render (g, 480);
    for (auto x : r.left)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_NEAR (peak (r.left), std::pow (10.0f, -18.0f / 20.0f), 1e-4);
}

TEST (TestSignalGenerator, PhaseStaysWithinOneTurnWhenTheStepExceedsIt)
{
    // 20 kHz at 8 kHz: each step is 2.5 turns.
    auto g = makeGenerator (TestSignalGenerator::sine, 0, 8000.0);
    g.setFrequency (20000.0f);
    const auto r = render (g, 1000);
    // Taking off a single turn per sample would leave 1.5 turns after the first step and let the
    // phase grow from there.
    EXPECT_GE (g.getPhase(), 0.0);
    EXPECT_LT (g.getPhase(), twoPi);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (r.left[(size_t) i], std::sin (std::fmod ((i + 1) * 20000.0 * twoPi / 8000.0, twoPi)), 1e-4) << "sample " << i;
}

TEST (TestSignalGenerator, SweepRisesLinearlyAndWrapsToTwentyHertz)
{
    // The low rate of 1000 Hz keeps the 30-second sweep down to 30000 samples, each raising the
    // frequency by 0.666 Hz.
    auto g = makeGenerator (TestSignalGenerator::sweep, 0, 1000.0);
    g.setSweepRate (10.0f);  // 20 Hz to 20 kHz in 30 s
    render (g, 15000);
    EXPECT_NEAR (g.getSweepFrequency(), 20.0 + 19980.0 / 2.0, 1e-3);
    render (g, 15000);
    // Reaching the top is not yet a wrap. The 100 samples that follow go beyond it and end at 20 +
    // 66.6 = 86.6 Hz.
    EXPECT_NEAR (g.getSweepFrequency(), 20000.0, 1e-3);
    render (g, 100);  // beyond the top: back to 20 Hz plus the overshoot
    EXPECT_NEAR (g.getSweepFrequency(), 20.0 + 100.0 * 19980.0 / 30000.0, 1e-3);

    g.reset();
    EXPECT_EQ (g.getSweepFrequency(), 20.0);
}

TEST (TestSignalGenerator, ChannelLayoutsOfTheBuffer)
{
    auto g = makeGenerator (TestSignalGenerator::sine, TestSignalGenerator::rightOnly);
    // Right-only puts zero on the left, so silence here shows that the right signal was not folded
    // into the single channel.
    juce::AudioBuffer<float> mono (1, 32);
    mono.clear();
    g.process (mono, 32);
    EXPECT_EQ (mono.getMagnitude (0, 0, 32), 0.0f) << "a mono buffer gets the left value only";

    juce::AudioBuffer<float> six (6, 32);
    // Filled with ones, so that zeros in channels 2 to 5 can only come from the generator clearing
    // them.
    for (int ch = 0; ch < 6; ++ch)
        juce::FloatVectorOperations::fill (six.getWritePointer (ch), 1.0f, 32);
    g.setStereoMode (TestSignalGenerator::mono);
    g.process (six, 32);
    EXPECT_GT (six.getMagnitude (0, 0, 32), 0.0f);
    for (int ch = 2; ch < 6; ++ch)
        EXPECT_EQ (six.getMagnitude (ch, 0, 32), 0.0f) << "channel " << ch;

    g.setEnabled (false);  // disabled: the buffer is left alone
    six.clear();
    juce::FloatVectorOperations::fill (six.getWritePointer (0), 0.5f, 32);
    g.process (six, 32);
    EXPECT_EQ (six.getSample (0, 7), 0.5f);
}
