#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** What one channel mode ("M/S", "L/R", "TRN", "L+R") lets through the two output switches.

    Strategies keep no state of their own: the part ramps and the envelope followers belong to the
    DSP chain and are passed in, so the chain can swap strategies between blocks without losing them.
    Every operation runs on the audio thread, apart from construction and destruction. */
class IChannelModeStrategy
{
public:
    using PartRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    virtual ~IChannelModeStrategy() = default;

    virtual void prepare (const juce::dsp::ProcessSpec&) {}

    /** The flags are the block's snapshot of the output switches. */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context,
                          bool primaryEnabled, bool secondaryEnabled,
                          PartRamp& primaryPartRamp, PartRamp& secondaryPartRamp,
                          float fastCoefficient, float slowCoefficient,
                          float& fastEnvelope, float& slowEnvelope) noexcept = 0;

    virtual void reset() {}
};
