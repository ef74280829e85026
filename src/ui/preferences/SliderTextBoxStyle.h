#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pages' slider text-box look: the given text and background, no outline. The slider's text
    box copies these colours when it is made, so a theme change must set them again (setting them
    rebuilds the box). Message thread. */
void styleSliderTextBox (juce::Slider& slider, juce::Colour textColour, juce::Colour backgroundColour);
