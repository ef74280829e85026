#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/IPeakLevelSource.h"

/** The processor's in-place DSP chain as the processor and its parameter listener see it. */
class IDSPProcessor : public IPeakLevelSource
{
public:
    ~IDSPProcessor() override = default;

    /** Called while no block is being processed. */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;
    /** Audio thread. */
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;
    /** Called while no block is being processed. */
    virtual void reset() = 0;

    /** Message thread. */
    virtual void setChannelMode (int mode) = 0;
    /** Host or message thread. */
    virtual void setGainDb (float dB) = 0;
    /** Host or message thread; proportion 0..1. */
    virtual void setDryWet (float proportion) = 0;
    /** Host or message thread. */
    virtual void setBypassed (bool shouldBypass) = 0;
    /** Host or message thread. */
    virtual void setPrimaryEnabled (bool enabled) = 0;
    /** Host or message thread. */
    virtual void setSecondaryEnabled (bool enabled) = 0;
    /** Host or message thread. */
    virtual void setTransientLengthMs (float ms) = 0;
};
