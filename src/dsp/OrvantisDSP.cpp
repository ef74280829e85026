/*
 * Runs audio through a fixed in-place chain: input metering, gain, dry/wet mix, two audition
 * filters, a replaceable channel-mode strategy, then loudness measurement of the result. Setters
 * leave values in atomics, and process() compares them with the applied copies before it touches
 * samples, so changes land on buffer boundaries. A new strategy is built and prepared outside the
 * audio thread, swapped in through one atomic slot and sent back through another to be deleted.
 * prepare() must come first: until then process() and reset() return at once, because there is no
 * strategy to call.
 */
#include "dsp/OrvantisDSP.h"

#include <cmath>

#include "dsp/LRStereoStrategy.h"
#include "dsp/MidSideStrategy.h"
#include "dsp/MonoSumStrategy.h"
#include "dsp/TonalTransientStrategy.h"

namespace
{
    // Cuts off at -100 dB so that the lowest setting is true silence: -100 gives exactly 0, while
    // -20 gives 0.1.
    float gainFromDb (float dB) noexcept
    {
        return dB <= -100.0f ? 0.0f : juce::Decibels::decibelsToGain (dB, -100.0f);
    }

    // The comparison also catches NaN and levels too small for a float, which both read as -100. A
    // level of 0.5 gives about -6.02 dB.
    float levelDb (double level) noexcept
    {
        return (float) level > 0.0f ? (float) std::max (-100.0, 20.0 * std::log10 (level)) : -100.0f;
    }

    // One-pole smoothing step for a time constant of ms milliseconds. At 48000 Hz and 1 ms that is
    // 48 samples, so 1 - exp(-1/48), about 0.0206. Both arguments must be above zero, which the
    // callers ensure by checking the rate and by the clamp in setTransientLengthMs().
    float transientCoefficient (double sampleRate, float ms) noexcept
    {
        return 1.0f - std::exp (-1.0f / ((float) sampleRate * ms * 0.001f));
    }
}

OrvantisDSP::OrvantisDSP() = default;

OrvantisDSP::~OrvantisDSP()
{
    // The slots hold raw owning pointers, so a strategy still waiting in either must be freed by
    // hand; the one in use belongs to the unique_ptr.
    delete pendingStrategy.exchange (nullptr);
    delete retiredStrategy.exchange (nullptr);
}

//==============================================================================
void OrvantisDSP::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const double fs = spec.sampleRate;

    // The JUCE processors need room for at least one channel and one sample.
    const juce::dsp::ProcessSpec workSpec { fs, std::max<juce::uint32> (1, spec.maximumBlockSize),
                                            std::max<juce::uint32> (1, spec.numChannels) };

    // Start every ramp at the steady value of the current settings, so a device restart neither
    // jumps nor ramps from a stale level.
    appliedGainDb = gainDb.load();
    const float steadyGain = gainFromDb (appliedGainDb);
    gain.setGainLinear (steadyGain);
    gain.prepare (workSpec);

    appliedWet = wetProportion.load();
    dryWet.setWetMixProportion (appliedWet);
    dryWet.prepare (workSpec);

    // Enabling or disabling a part fades over 10 ms, 480 samples at 48000 Hz. Like the gain ramp
    // below, it is counted in samples and so must be recomputed for each new rate.
    const int partRampLength = (int) std::floor (fs * 0.01);
    primaryPartRamp.reset (partRampLength);
    primaryPartRamp.setCurrentAndTargetValue (primaryEnabled.load() ? 1.0f : 0.0f);
    secondaryPartRamp.reset (partRampLength);
    secondaryPartRamp.setCurrentAndTargetValue (secondaryEnabled.load() ? 1.0f : 0.0f);

    outputGainRamp.reset ((int) std::floor (fs * 0.05));
    outputGainRamp.setCurrentAndTargetValue (steadyGain);

    auditionFilter1.prepare (workSpec);
    auditionFilter2.prepare (workSpec);

    // A waiting strategy was prepared for the old spec, so it is dropped. Its mode is not lost:
    // the replacement is made from channelMode, which setChannelMode() stores before it publishes
    // anything.
    delete pendingStrategy.exchange (nullptr);
    delete retiredStrategy.exchange (nullptr);
    strategy = makeChannelModeStrategy (channelMode.load());
    strategy->prepare (spec);

    loudness.prepare (fs);

    // One-second time constant per sample: about 0.0000208 at 48000 Hz. Steps this small are why
    // the DC filter runs in double. A rate of zero gives 0, which freezes the filter instead of
    // dividing by zero.
    dcCoefficient = fs > 0.0 ? 1.0 - std::exp (-1.0 / fs) : 0.0;
    for (auto& channel : dcState)
        channel[0] = channel[1] = 0.0;
    dcLevelDb.store (-100.0f);

    // The transient length may have been set before this rate was known.
    appliedTransientMs = transientLengthMs.load();
    if (fs > 0.0)
        fastCoefficient = transientCoefficient (fs, appliedTransientMs);

    // The flag is stored last, so a thread that sees prepared as true also finds the rate, block
    // size and channel count of a completed prepare().
    preparedRate.store (spec.sampleRate);
    preparedBlockSize.store (spec.maximumBlockSize);
    preparedChannels.store (spec.numChannels);
    prepared.store (true);
}

// Clears signal history but leaves the settings and the published meter readings as they are.
void OrvantisDSP::reset()
{
    if (! prepared.load())
        return;

    fastEnvelope = slowEnvelope = 0.0f;
    for (auto& channel : dcState)
        channel[0] = channel[1] = 0.0;
    gain.reset();
    dryWet.reset();
    auditionFilter1.reset();
    auditionFilter2.reset();
    strategy->reset();
}

//==============================================================================
void OrvantisDSP::takePendingStrategy() noexcept
{
    // The retire slot holds one strategy at a time: while the message thread has not freed the last
    // one, keep the current strategy for another block rather than lose track of either.
    if (retiredStrategy.load (std::memory_order_acquire) != nullptr)
        return;

    // Only this function fills the retire slot, so the emptiness checked above still holds here.
    // The old strategy is handed over rather than deleted because freeing memory could stall the
    // audio thread.
    if (auto* next = pendingStrategy.exchange (nullptr, std::memory_order_acq_rel))
    {
        retiredStrategy.store (strategy.release(), std::memory_order_release);
        strategy.reset (next);
    }
}

// Compares against the last applied value so that a ramp is started on a change and not again on
// each block.
void OrvantisDSP::applySettings() noexcept
{
    if (const float dB = gainDb.load(); dB != appliedGainDb)
    {
        appliedGainDb = dB;
        const float linear = gainFromDb (dB);
        // The ramp carries the audible change over 50 ms while the gain processor gets the final
        // value at once. processSection() uses the ramp until it settles, then the processor,
        // which by then holds the same level.
        outputGainRamp.setTargetValue (linear);
        gain.setGainLinear (linear);
    }

    if (const float wet = wetProportion.load(); wet != appliedWet)
    {
        appliedWet = wet;
        dryWet.setWetMixProportion (wet);
    }

    if (const float ms = transientLengthMs.load(); ms != appliedTransientMs && spec.sampleRate > 0.0)
    {
        appliedTransientMs = ms;
        fastCoefficient = transientCoefficient (spec.sampleRate, ms);
    }
}

// Reads the buffer before anything alters it. Peaks cover this buffer alone, with no hold or
// decay, while the DC filter carries its state from one buffer to the next.
void OrvantisDSP::measureInput (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    // Mid and side need two channels; with mono input the peak readings keep their previous
    // values.
    if (channels >= 2)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        float mid = 0.0f, side = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            // Halving keeps a full-scale mono signal at 1. For left 0.8 and right 0.2, mid is 0.5
            // and side 0.3.
            mid = std::max (mid, std::abs (left[i] + right[i]) * 0.5f);
            side = std::max (side, std::abs (left[i] - right[i]) * 0.5f);
        }

        primaryPeakDb.store (levelDb (mid), std::memory_order_relaxed);
        secondaryPeakDb.store (levelDb (side), std::memory_order_relaxed);
    }

    // Two cascaded one-pole low-passes with a one-second time constant leave only the DC.
    const double k = dcCoefficient;
    double level = 0.0;

    for (int ch = 0; ch < std::min (channels, 2); ++ch)
    {
        const auto* x = buffer.getReadPointer (ch);
        double s1 = dcState[ch][0], s2 = dcState[ch][1];

        for (int i = 0; i < n; ++i)
        {
            s1 += (x[i] - s1) * k;
            s2 += (s1 - s2) * k;
        }

        // The filter is recursive, so a single NaN or infinity in the input would otherwise stay
        // in its state for good.
        if (! std::isfinite (s1) || ! std::isfinite (s2))
            s1 = s2 = 0.0;

        dcState[ch][0] = s1;
        dcState[ch][1] = s2;
        // The reading is that of the channel with the larger offset, whatever its sign.
        level = std::max (level, std::abs (s2));
    }

    dcLevelDb.store (levelDb (level), std::memory_order_relaxed);
}

void OrvantisDSP::process (juce::AudioBuffer<float>& buffer)
{
    // Bypass leaves the buffer untouched and also skips metering and pending changes; those wait
    // for the first block after bypass ends.
    if (! prepared.load() || bypassed.load())
        return;

    takePendingStrategy();
    applySettings();
    measureInput (buffer);

    // Read once per buffer so that all its sections see the same switches.
    const bool primary = primaryEnabled.load();
    const bool secondary = secondaryEnabled.load();

    // Channels beyond the prepared count pass through unprocessed, as the processors have no room
    // for them.
    const auto channels = std::min ((size_t) buffer.getNumChannels(), (size_t) std::max<juce::uint32> (1, spec.numChannels));
    const auto n = (size_t) buffer.getNumSamples();
    const auto chunk = (size_t) std::max<juce::uint32> (1, spec.maximumBlockSize);

    if (channels == 0 || n == 0)
        return;

    // The dry/wet mixer holds at most one prepared block: longer buffers go through in pieces.
    juce::dsp::AudioBlock<float> whole (buffer.getArrayOfWritePointers(), channels, n);
    // With 512 samples prepared, a buffer of 1200 is handled as 512, 512 and 176.
    for (size_t start = 0; start < n; start += chunk)
        processSection (whole.getSubBlock (start, std::min (chunk, n - start)), primary, secondary);
}

void OrvantisDSP::processSection (juce::dsp::AudioBlock<float> block, bool primary, bool secondary) noexcept
{
    juce::dsp::ProcessContextReplacing<float> context (block);

    // The input before gain is the dry signal, so the gain acts on the wet path only.
    dryWet.pushDrySamples (block);

    if (outputGainRamp.isSmoothing())
    {
        // Samples form the outer loop because each getNextValue() call advances the ramp: channels
        // must share one value per sample. If the ramp ends inside the section, the remaining
        // samples get its target.
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const float g = outputGainRamp.getNextValue();
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                block.getChannelPointer (ch)[i] *= g;
        }
    }
    else
    {
        gain.process (context);
    }

    dryWet.mixWetSamples (block);

    // The filters follow the mix, so they act on the dry signal too.
    auditionFilter1.process (context);
    auditionFilter2.process (context);

    // The part ramps and envelopes are members of this class, so replacing the strategy does not
    // by itself restart them.
    strategy->process (context, primary, secondary, primaryPartRamp, secondaryPartRamp,
                       fastCoefficient, slowCoefficient, fastEnvelope, slowEnvelope);

    loudness.process (block.getChannelPointer (0),
                      block.getNumChannels() >= 2 ? block.getChannelPointer (1) : nullptr,
                      (int) block.getNumSamples());
}

//==============================================================================
void OrvantisDSP::releaseRetiredStrategy()
{
    delete retiredStrategy.exchange (nullptr, std::memory_order_acq_rel);
}

// Builds and prepares the strategy here, so the audio thread has only pointers to swap. Several
// calls between two blocks leave just the newest one pending.
void OrvantisDSP::setChannelMode (int mode)
{
    releaseRetiredStrategy();
    const auto named = toChannelMode (mode);
    channelMode.store (named);

    auto next = makeChannelModeStrategy (named);
    if (prepared.load())
        next->prepare ({ preparedRate.load(), preparedBlockSize.load(), preparedChannels.load() });

    // A strategy published earlier and never taken is ours to delete.
    delete pendingStrategy.exchange (next.release(), std::memory_order_acq_rel);

    // The audio thread may have retired a strategy while we were building this one; free the slot
    // again, or the hand-over would wait for the next mode change.
    releaseRetiredStrategy();
}

// NaN must not get through: it compares unequal to itself, so applySettings() would see a change
// on each block.
void OrvantisDSP::setGainDb (float dB)
{
    if (std::isfinite (dB))
        gainDb.store (dB);
}

void OrvantisDSP::setDryWet (float proportion)
{
    if (std::isfinite (proportion))
        wetProportion.store (juce::jlimit (0.0f, 1.0f, proportion));
}

void OrvantisDSP::setBypassed (bool shouldBypass)      { bypassed.store (shouldBypass); }
void OrvantisDSP::setPrimaryEnabled (bool enabled)     { primaryEnabled.store (enabled); }
void OrvantisDSP::setSecondaryEnabled (bool enabled)   { secondaryEnabled.store (enabled); }

// The lower limit also keeps the divisor in transientCoefficient() above zero.
void OrvantisDSP::setTransientLengthMs (float ms)
{
    if (std::isfinite (ms))
        transientLengthMs.store (juce::jlimit (0.1f, 10.0f, ms));
}

void OrvantisDSP::setAuditionFilter1 (bool enabled, float frequencyHz, float q)
{
    auditionFilter1.setParameters (enabled, frequencyHz, q, false);
}

void OrvantisDSP::setAuditionFilter2 (bool enabled, float frequencyHz, float q, bool notch)
{
    auditionFilter2.setParameters (enabled, frequencyHz, q, notch);
}
