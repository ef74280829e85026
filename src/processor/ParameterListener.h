#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/IDSPProcessor.h"

/** Forwards the six parameters that shape the DSP chain from the parameter state to the chain.
    Parameter changes arrive on the message thread or the host's thread. */
class ParameterListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterListener (juce::AudioProcessorValueTreeState& state, IDSPProcessor& chain);
    ~ParameterListener() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Pushes the current raw values of the six parameters, in order; missing ones are skipped. */
    void syncAll();

private:
    juce::AudioProcessorValueTreeState& parameters;
    IDSPProcessor& dsp;

    JUCE_DECLARE_NON_COPYABLE (ParameterListener)
};
