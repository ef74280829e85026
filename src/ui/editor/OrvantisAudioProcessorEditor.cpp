#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "ui/look/ThemePalette.h"

OrvantisAudioProcessorEditor::OrvantisAudioProcessorEditor (OrvantisAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      orvantisProcessor (p),
      lookAndFeelHolder (getSharedLookAndFeel())
{
    setLookAndFeel (&lookAndFeelHolder->lookAndFeel);

    analyzer.setSinkLock (&orvantisProcessor.getSinkLock());
    analyzer.onDragAudition = [this] (bool enabled, float hz, float q)
    {
        orvantisProcessor.setAuditionFilter1 (enabled, hz, q);
    };
    analyzer.onAuditionChanged = [this] (bool enabled, float hz, float q, bool notch)
    {
        orvantisProcessor.setAuditionFilter2 (enabled, hz, q, notch);
    };
    addAndMakeVisible (analyzer);

    orvantisProcessor.addAudioSink (&analyzer, 0);
    orvantisProcessor.addGhostSink (&analyzer);
    if (orvantisProcessor.getSampleRate() > 0.0)
        analyzer.setSampleRate (orvantisProcessor.getSampleRate());

    setResizable (true, true);
    setResizeLimits (640, 360, 4096, 2160);
    setSize (1100, 600);
}

OrvantisAudioProcessorEditor::~OrvantisAudioProcessorEditor()
{
    // The audio thread must not reach the analyser once it starts to go.
    orvantisProcessor.removeGhostSink (&analyzer);
    orvantisProcessor.removeAudioSink (&analyzer);

    analyzer.onDragAudition = nullptr;
    analyzer.onAuditionChanged = nullptr;
    orvantisProcessor.setAuditionFilter1 (false, 1000.0f, 1.0f);
    orvantisProcessor.setAuditionFilter2 (false, 1000.0f, 1.0f, false);

    setLookAndFeel (nullptr);
}

void OrvantisAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.background);
}

void OrvantisAudioProcessorEditor::resized()
{
    analyzer.setBounds (getLocalBounds());
}

juce::AudioProcessorEditor* createOrvantisEditor (OrvantisAudioProcessor& processor)
{
    return new OrvantisAudioProcessorEditor (processor);
}
