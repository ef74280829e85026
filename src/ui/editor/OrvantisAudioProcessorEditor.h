#pragma once

// PLACEHOLDER: a plain window content that stands in for the editor until it is built.

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/IDisplayStateStore.h"
#include "processor/OrvantisAudioProcessor.h"

class OrvantisAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public IDisplayStateStore
{
public:
    explicit OrvantisAudioProcessorEditor (OrvantisAudioProcessor& processor);
    ~OrvantisAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void storeDisplayStateInProcessor() override {}

private:
    OrvantisAudioProcessor& orvantisProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisAudioProcessorEditor)
};
