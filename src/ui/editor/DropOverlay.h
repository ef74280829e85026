#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shown over the whole content while files are dragged over the editor. Message thread only. */
class DropOverlay : public juce::Component
{
public:
    explicit DropOverlay (juce::String overlayText);

    void paint (juce::Graphics& g) override;

    juce::String text;
};
