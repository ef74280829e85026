/*
 * Runs the channel-mode strategies over synthetic buffers and checks what each pair of part
 * switches lets through. ChainState holds what a strategy needs between blocks, the two part ramps
 * and the two envelopes, and hands it to process. A fresh ChainState makes a test case
 * independent, while a second run on the same one continues the stream. The hard-switching modes
 * are compared sample by sample with simple formulas; the tonal/transient mode depends on signal
 * history and is judged by gains and RMS ratios.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/ChannelMode.h"
#include "dsp/LRStereoStrategy.h"
#include "dsp/MidSideStrategy.h"
#include "dsp/MonoSumStrategy.h"
#include "dsp/TonalTransientStrategy.h"
#include "support/SignalGenerators.h"

namespace
{
    // The sample counts below follow from this rate: 1 ms is 48 samples and 10 ms is 480.
    constexpr double sampleRate = 48000.0;
    using Ramp = IChannelModeStrategy::PartRamp;

    /** The chain's per-strategy state, as the DSP chain keeps it. */
    struct ChainState
    {
        // One ramp per part, so that switching one part can fade without moving the other.
        Ramp primaryRamp, secondaryRamp;
        // The strategy writes the envelopes back here, so they outlive a single process call and a
        // test can preset or inspect them.
        float fast = 0.0f, slow = 0.0f;
        // Smoothing step for a 1 ms time constant: 1 - exp (-1 / 48) is about 0.0206. The slow
        // coefficient is far smaller, which makes that envelope lag behind an onset.
        float fastCoefficient = 1.0f - std::exp (-1.0f / (float) (sampleRate * 0.001));
        float slowCoefficient = 0.0003f;

        ChainState()
        {
            for (auto* r : { &primaryRamp, &secondaryRamp })
            {
                // floor (48000 * 0.01) gives a fade of 480 samples.
                r->reset ((int) std::floor (sampleRate * 0.01));
                // Both parts start fully on, so no fade-in mixes into the first samples of a run.
                r->setCurrentAndTargetValue (1.0f);
            }
        }

        void run (IChannelModeStrategy& strategy, juce::AudioBuffer<float>& buffer, bool primary, bool secondary)
        {
            // The block refers to the buffer's own samples and is processed in place, so a test
            // that needs the input afterwards must copy it first.
            juce::dsp::AudioBlock<float> block (buffer);
            strategy.process (juce::dsp::ProcessContextReplacing<float> (block), primary, secondary,
                              primaryRamp, secondaryRamp, fastCoefficient, slowCoefficient, fast, slow);
        }
    };

    // The generators are plain function pointers, so a lambda passed here cannot capture anything.
    juce::AudioBuffer<float> makeStereo (int n, float (*left) (int), float (*right) (int))
    {
        juce::AudioBuffer<float> b (2, n);
        for (int i = 0; i < n; ++i)
        {
            b.setSample (0, i, left (i));
            b.setSample (1, i, right (i));
        }
        return b;
    }

    // The two channels differ in frequency, level and offset, so that swapped channels or a wrong
    // sign show up. At sample 0 left is 0 and right is 0.2, which makes the half sum 0.1 and the
    // half difference -0.1.
    float leftSignal (int i)  { return 0.6f * std::sin (0.05f * (float) i); }
    float rightSignal (int i) { return 0.3f * std::cos (0.13f * (float) i) - 0.1f; }

    std::unique_ptr<IChannelModeStrategy> make (int mode)
    {
        // Going through the index conversion and the factory puts the mapping from mode number to
        // strategy under test as well.
        return makeChannelModeStrategy (toChannelMode (mode));
    }

    float rmsOf (const juce::AudioBuffer<float>& b, int channel, int start, int length)
    {
        return b.getRMSLevel (channel, start, length);
    }
}

// The hard-switching modes, checked sample by sample against what each switch should let through.
TEST (ChannelModeStrategy, HardSwitchesPassTheirParts)
{
    struct Case
    {
        int mode;
        bool primary, secondary;
        // The expected output depends on the input pair of the same sample alone, so a fade or any
        // other memory in these modes would fail the comparison.
        float (*expectLeft) (float l, float r);
        float (*expectRight) (float l, float r);
    };

    // In mode 0, l = 0.6 and r = 0.2 give a mid of 0.4 and a side of 0.2: both on restores 0.6 and
    // 0.2, side alone gives 0.2 and -0.2. In mode 3 the secondary switch alone brings no sound.
    // Mode 2 is absent because it fades, and has its own tests below.
    const Case cases[] = {
        { 0, true,  true,  [] (float l, float)   { return l; },                [] (float, float r)   { return r; } },
        { 0, false, false, [] (float, float)     { return 0.0f; },             [] (float, float)     { return 0.0f; } },
        { 0, true,  false, [] (float l, float r) { return (l + r) * 0.5f; },   [] (float l, float r) { return (l + r) * 0.5f; } },
        { 0, false, true,  [] (float l, float r) { return (l - r) * 0.5f; },   [] (float l, float r) { return (r - l) * 0.5f; } },
        { 1, true,  true,  [] (float l, float)   { return l; },                [] (float, float r)   { return r; } },
        { 1, false, true,  [] (float, float)     { return 0.0f; },             [] (float, float r)   { return r; } },
        { 1, true,  false, [] (float l, float)   { return l; },                [] (float, float)     { return 0.0f; } },
        { 3, true,  false, [] (float l, float)   { return l; },                [] (float, float r)   { return r; } },
        { 3, false, true,  [] (float, float)     { return 0.0f; },             [] (float, float)     { return 0.0f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " primary " << c.primary << " secondary " << c.secondary);
        auto strategy = make (c.mode);
        // Built anew for each case, so that ramps and envelopes left by one case cannot affect the
        // next.
        ChainState state;
        auto buffer = makeStereo (256, leftSignal, rightSignal);
        state.run (*strategy, buffer, c.primary, c.secondary);

        for (int i = 0; i < 256; ++i)
        {
            const float l = leftSignal (i), r = rightSignal (i);
            // The tolerance leaves room for rounding in the sums and halves.
            ASSERT_NEAR (buffer.getSample (0, i), c.expectLeft (l, r), 1.0e-6f) << "sample " << i;
            ASSERT_NEAR (buffer.getSample (1, i), c.expectRight (l, r), 1.0e-6f) << "sample " << i;
        }
    }
}

TEST (ChannelModeStrategy, SideOnlyCancelsMonoAndKeepsAntiPhase)
{
    MidSideStrategy strategy;
    ChainState state;

    // Identical channels make l - r exactly zero, so the result can be compared with 0 without a
    // tolerance.
    auto mono = makeStereo (128, leftSignal, leftSignal);
    state.run (strategy, mono, false, true);
    EXPECT_FLOAT_EQ (mono.getMagnitude (0, 128), 0.0f);

    // With r = -l the mid is 0 and the side is (l + l) / 2 = l, so the side alone has to return
    // the input, the right channel still inverted.
    auto antiPhase = makeStereo (128, leftSignal, [] (int i) { return -leftSignal (i); });
    state.run (strategy, antiPhase, false, true);
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_NEAR (antiPhase.getSample (0, i), leftSignal (i), 1.0e-6f);
        ASSERT_NEAR (antiPhase.getSample (1, i), -leftSignal (i), 1.0e-6f);
    }
}

TEST (ChannelModeStrategy, OneChannelBlockIsLeftAloneExceptMutedSum)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE (testing::Message() << "mode " << mode);
        auto strategy = make (mode);
        ChainState state;
        juce::AudioBuffer<float> buffer (1, 64);
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, leftSignal (i));

        // Both switches off silences a stereo block in mode 0, so an unchanged single channel
        // shows that the switches were not applied to it.
        state.run (*strategy, buffer, false, false);

        for (int i = 0; i < 64; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), mode == 3 ? 0.0f : leftSignal (i));
    }
}

// A steady tone is all tone: the transient weight falls to nearly zero once the slow envelope has
// caught up (a high frequency keeps the fast envelope's ripple small).
TEST (ChannelModeStrategy, TonalTransientSplitsASteadyToneFromItsOnset)
{
    // 28800 samples: enough for the onset at the start and a settled stretch at the end.
    const int n = (int) (sampleRate * 0.6);
    auto tone = [] (int i) { return orvantis::test::sineSample (5000.0, sampleRate, i, 0.5f); };

    // The onset limits apply to single-sample gains in the first 96 samples, the steady limits to
    // the RMS ratio of the last 100 ms. The two cases mirror each other: what one part lets
    // through, the other holds back.
    struct Case { bool primary, secondary; float onsetGainMin, onsetGainMax, steadyRatioMin, steadyRatioMax; };
    const Case cases[] = {
        { true,  false, 0.9f, 1.01f, 0.0f,  0.03f },   // transient only
        { false, true,  0.0f, 0.1f,  0.97f, 1.001f },  // tonal only
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "primary " << c.primary << " secondary " << c.secondary);
        TonalTransientStrategy strategy;
        ChainState state;
        // The ramps are put at their end values beforehand. Starting from 1, a part being switched
        // off would still be at 1 - 96 / 480 = 0.8 after 2 ms and would spoil the onset reading.
        state.primaryRamp.setCurrentAndTargetValue (c.primary ? 1.0f : 0.0f);
        state.secondaryRamp.setCurrentAndTargetValue (c.secondary ? 1.0f : 0.0f);

        juce::AudioBuffer<float> input (2, n);
        for (int i = 0; i < n; ++i)
            input.setSample (0, i, tone (i)), input.setSample (1, i, tone (i));

        auto output = input;
        state.run (strategy, output, c.primary, c.secondary);

        // The gain of the first 2 ms, read where the input is well away from zero.
        for (int i = 0; i < 96; ++i)
            if (std::abs (input.getSample (0, i)) > 0.2f)
            {
                const float g = output.getSample (0, i) / input.getSample (0, i);
                EXPECT_GE (g, c.onsetGainMin) << "sample " << i;
                EXPECT_LE (g, c.onsetGainMax) << "sample " << i;
            }

        // The last 4800 samples begin half a second in, after the slow envelope has had time to
        // catch up.
        const int tail = (int) (sampleRate * 0.1);
        const float ratio = rmsOf (output, 0, n - tail, tail) / rmsOf (input, 0, n - tail, tail);
        EXPECT_GE (ratio, c.steadyRatioMin);
        EXPECT_LE (ratio, c.steadyRatioMax);
        // Both inputs are the same, so equal levels show that the two channels receive the same
        // gain.
        EXPECT_NEAR (rmsOf (output, 1, n - tail, tail), rmsOf (output, 0, n - tail, tail), 1.0e-6f);
    }
}

TEST (ChannelModeStrategy, TonalTransientFadesASwitchedPartOverTenMilliseconds)
{
    TonalTransientStrategy strategy;
    ChainState state;
    auto tone = [] (int i) { return orvantis::test::sineSample (5000.0, sampleRate, i, 0.5f); };

    // Half a second with both parts on lets the envelopes settle, so the tone counts as tonal
    // before that part is switched off.
    const int settle = (int) sampleRate / 2;
    juce::AudioBuffer<float> warmUp (2, settle);
    for (int i = 0; i < settle; ++i)
        warmUp.setSample (0, i, tone (i)), warmUp.setSample (1, i, tone (i));
    state.run (strategy, warmUp, true, true);

    // Twice the 480-sample fade, which leaves room to measure after it has ended.
    const int n = 960;
    juce::AudioBuffer<float> input (2, n);
    // The index runs on from settle, so the tone continues in phase and the switch is the one
    // thing that changes.
    for (int i = 0; i < n; ++i)
        input.setSample (0, i, tone (settle + i)), input.setSample (1, i, tone (settle + i));
    auto output = input;
    state.run (strategy, output, true, false);   // tonal part off

    // The tone's period is 48000 / 5000 = 9.6 samples, so the 20-sample span covers about two
    // periods, while the fade moves by about 4 percent.
    auto gainAt = [&] (int centre)
    {
        // The gain changes slowly against the tone, so the RMS ratio over a short span reads it.
        return rmsOf (output, 0, centre - 10, 20) / rmsOf (input, 0, centre - 10, 20);
    };

    // At sample 20 the fade has reached about 1 - 20 / 480 = 0.96. By sample 900 it is long over
    // and what remains is the small transient share of a steady tone.
    EXPECT_GT (gainAt (20), 0.9f);
    EXPECT_NEAR (gainAt (240), 0.5f, 0.05f);   // half-way through the 480-sample fade
    EXPECT_LT (gainAt (900), 0.05f);
}

TEST (ChannelModeStrategy, TonalTransientRecoversFromNonFiniteEnvelopes)
{
    TonalTransientStrategy strategy;
    ChainState state;
    // A recursive envelope that takes in NaN stays NaN, because each new value is computed from
    // the last. The strategy therefore has to replace such a state itself.
    state.fast = std::numeric_limits<float>::quiet_NaN();
    state.slow = std::numeric_limits<float>::infinity();

    auto buffer = makeStereo (256, leftSignal, rightSignal);
    state.run (strategy, buffer, true, true);

    // Checked after the run, since the next block would start from these values.
    EXPECT_TRUE (std::isfinite (state.fast));
    EXPECT_TRUE (std::isfinite (state.slow));
    // Sample 0 is included, so the bad envelopes must be replaced before they reach the first
    // output gain.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
}
