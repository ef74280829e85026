#include "ui/editor/OrvantisAudioProcessorEditor.h"

OrvantisAudioProcessorEditor::OrvantisAudioProcessorEditor (OrvantisAudioProcessor& p)
    : juce::AudioProcessorEditor (p), orvantisProcessor (p)
{
    setSize (1100, 700);
}

OrvantisAudioProcessorEditor::~OrvantisAudioProcessorEditor() = default;

void OrvantisAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff101318));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.setFont (18.0f);
    g.drawText ("Orvantis", getLocalBounds(), juce::Justification::centred);
}

juce::AudioProcessorEditor* createOrvantisEditor (OrvantisAudioProcessor& processor)
{
    return new OrvantisAudioProcessorEditor (processor);
}
