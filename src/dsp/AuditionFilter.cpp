/*
 * Solos or removes one frequency band by running the block in place through two identical biquads
 * in series. Parameters arrive through atomics, and process clamps them and redesigns the
 * coefficients only when they have moved. In band-pass mode it measures the level before and after
 * the stages and hands both to applyMakeUpGain, which ramps a gain that restores the loss. The
 * last-used values and the level statistics carry over between blocks, and prepare must come first
 * because it sets the sample rate and channel count.
 */
#include "dsp/AuditionFilter.h"

#include <cmath>

namespace
{
    // Each stage gets its own biquad coefficient set; they are rewritten in place, never reallocated.
    juce::dsp::IIR::Coefficients<float>* makeUnityBiquad()
    {
        // The arguments are b0, b1, b2, a0, a1, a2, so this passes the signal unchanged. Being
        // second-order, it already has room for the five values updateCoefficients writes.
        return new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }

    constexpr double makeUpLimit = 31.622776601683793; // +30 dB
    constexpr int makeUpSliceLength = 32;
}

AuditionFilter::AuditionFilter()
    : stageA (makeUnityBiquad()), stageB (makeUnityBiquad())
{
}

void AuditionFilter::setParameters (bool shouldBeEnabled, float hz, float newQ, bool shouldBeNotch) noexcept
{
    if (std::isfinite (hz))
        frequencyHz.store (hz);
    if (std::isfinite (newQ))
        q.store (newQ);
    notch.store (shouldBeNotch);
    // Released last and acquired first by the block: a block that sees the filter enabled also
    // sees the frequency, Q and mode stored with it.
    enabled.store (shouldBeEnabled, std::memory_order_release);
}

void AuditionFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = spec.numChannels;
    stageA.prepare (spec);
    stageB.prepare (spec);
    stageA.reset();
    stageB.reset();
    // No clamped frequency or Q can be near -1, so the next enabled block must design its
    // coefficients afresh, at the new sample rate.
    lastFrequency = lastQ = -1.0f;
    clearStatistics();
}

void AuditionFilter::reset() noexcept
{
    stageA.reset();
    stageB.reset();
    lastFrequency = lastQ = -1.0f;
    clearStatistics();
}

void AuditionFilter::clearStatistics() noexcept
{
    preMs = postMs = postEnvelope = 0.0;
    statsPrimed = false;
    makeUpGain = makeUpTarget = 1.0f;
}

double AuditionFilter::blockMeanSquare (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = block.getNumChannels();
    const auto samples = block.getNumSamples();
    if (channels == 0 || samples == 0)
        return 0.0;

    double sum = 0.0;
    for (size_t ch = 0; ch < channels; ++ch)
    {
        const auto* x = block.getChannelPointer (ch);
        for (size_t i = 0; i < samples; ++i)
            sum += (double) x[i] * (double) x[i];
    }

    return sum / (double) (channels * samples);
}

bool AuditionFilter::updateCoefficients (float frequency, float quality, bool isNotch) noexcept
{
    const auto c = isNotch ? juce::dsp::IIR::ArrayCoefficients<float>::makeNotch (sampleRate, frequency, quality)
                           : juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (sampleRate, frequency, quality);
    const float a0 = c[3];

    if (! std::isfinite (a0) || std::abs (a0) <= 1.0e-12f)
        return false;

    // The raw storage holds five values with a0 divided out, in the order b0, b1, b2, a1, a2. All
    // are checked before either stage is touched, so a failed design leaves the previous filter
    // running.
    float normalised[5] = { c[0] / a0, c[1] / a0, c[2] / a0, c[4] / a0, c[5] / a0 };
    for (float v : normalised)
        if (! std::isfinite (v))
            return false;

    for (auto* stage : { &stageA, &stageB })
        std::copy (std::begin (normalised), std::end (normalised), stage->state->getRawCoefficients());

    return true;
}

void AuditionFilter::runStages (juce::dsp::AudioBlock<float>& block) noexcept
{
    // The duplicators hold one filter per prepared channel only.
    auto filtered = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), preparedChannels));
    juce::dsp::ProcessContextReplacing<float> context (filtered);
    stageA.process (context);
    stageB.process (context);
}

void AuditionFilter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (! enabled.load (std::memory_order_acquire))
    {
        // A positive value means coefficients were applied since the last reset, so the clearing
        // happens once, on the first disabled block, and old filter memory cannot sound when the
        // filter is enabled again.
        if (lastFrequency > 0.0f)
        {
            stageA.reset();
            stageB.reset();
            lastFrequency = lastQ = -1.0f;
            clearStatistics();
        }
        return;
    }

    const float requested = frequencyHz.load();
    const float frequency = requested < 10.0f ? 10.0f : std::min (requested, (float) (0.49 * sampleRate));
    const float quality = juce::jlimit (0.1f, 30.0f, q.load());
    const bool isNotch = notch.load();

    // The comparison is with the values last applied, not last requested, so a slow drift adds up
    // until it passes the tolerance.
    if (std::abs (frequency - lastFrequency) > 0.01f || std::abs (quality - lastQ) > 0.01f || isNotch != lastNotch)
    {
        if (updateCoefficients (frequency, quality, isNotch))
        {
            lastFrequency = frequency;
            lastQ = quality;
            lastNotch = isNotch;
        }
    }

    auto block = context.getOutputBlock();

    if (! isNotch && autoMakeUp)
    {
        // Measured first, because runStages overwrites the block.
        const double pre = blockMeanSquare (block);
        runStages (block);
        applyMakeUpGain (block, pre, blockMeanSquare (block));
        return;
    }

    runStages (block);

    if (statsPrimed)
        clearStatistics();
}

void AuditionFilter::applyMakeUpGain (juce::dsp::AudioBlock<float>& block, double pre, double post) noexcept
{
    // Signed, since -n in the exponent below would wrap around as a size_t.
    const auto n = (int) block.getNumSamples();
    if (n == 0 || ! std::isfinite (pre) || ! std::isfinite (post))
        return;

    const double fs = sampleRate;

    if (statsPrimed)
    {
        // Scales with block length to keep a 0.35 s time constant: 512 samples at 48 kHz give c of
        // about 0.97, a 3% step.
        const double c = std::exp (-n / (0.35 * fs));
        postMs += (post - postMs) * (1.0 - c);
        preMs += (pre - preMs) * (1.0 - c);
    }
    else
    {
        preMs = pre;
        postMs = post;
        statsPrimed = true;
    }

    // A silent input says nothing about the band's level: keep aiming where we were.
    if (preMs > 1.0e-8)
    {
        // The root turns a power ratio into a gain: 0.04 before and 0.01 after give 2.
        const double target = postMs > 0.0 ? std::sqrt (preMs / postMs) : makeUpLimit;
        makeUpTarget = (float) juce::jlimit (1.0, makeUpLimit, target);
    }

    // Falls fast so a loud component entering the band cannot blast through; rises slowly.
    const float fall = (float) std::exp (-1.0 / (0.0005 * fs));
    const float rise = (float) std::exp (-1.0 / (0.02 * fs));
    const auto channels = block.getNumChannels();

    for (int start = 0; start < n; start += makeUpSliceLength)
    {
        const int m = std::min (makeUpSliceLength, n - start);
        auto slice = block.getSubBlock ((size_t) start, (size_t) m);

        // Jumps to a louder slice at once and decays over 30 ms. The slice is measured before its
        // gain is applied, so the cap below already knows its level.
        postEnvelope = std::max (postEnvelope * std::exp (-m / (0.03 * fs)), blockMeanSquare (slice));

        // The corrected band may reach at most three times the input's mean square (about +4.8 dB).
        float goal = makeUpTarget;
        // With preMs 0.01 and an envelope of 0.0075 the cap is 2, so a target of 5 is cut to 2. It
        // never drops below unity.
        if (preMs > 1.0e-8 && postEnvelope > 0.0)
            goal = std::min (goal, (float) std::max (std::sqrt (3.0 * preMs / postEnvelope), 1.0));

        for (int i = 0; i < m; ++i)
        {
            // One gain step per sample, shared by the channels, keeps their balance.
            makeUpGain += (goal - makeUpGain) * (goal < makeUpGain ? 1.0f - fall : 1.0f - rise);

            for (size_t ch = 0; ch < channels; ++ch)
                slice.getChannelPointer (ch)[i] *= makeUpGain;
        }
    }
}
