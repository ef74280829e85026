#pragma once

// PLACEHOLDER: until the full editor is built, the window holds the spectrum analyser alone,
// registered with the processor as an audio and ghost sink, so the standalone application already
// shows the live spectrum.

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/IDisplayStateStore.h"
#include "processor/OrvantisAudioProcessor.h"
#include "ui/look/OrvantisLookAndFeel.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

class OrvantisAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public IDisplayStateStore
{
public:
    explicit OrvantisAudioProcessorEditor (OrvantisAudioProcessor& processor);
    ~OrvantisAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void storeDisplayStateInProcessor() override {}

    SpectrumAnalyzer& getAnalyzer() noexcept { return analyzer; }

private:
    OrvantisAudioProcessor& orvantisProcessor;
    std::shared_ptr<OrvantisLnfHolder> lookAndFeelHolder;
    SpectrumAnalyzer analyzer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvantisAudioProcessorEditor)
};
