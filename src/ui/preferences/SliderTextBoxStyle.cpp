/*
 * Gives slider text boxes one shared look, which the pages apply again from refreshStyle with the
 * current palette colours.
 */
#include "ui/preferences/SliderTextBoxStyle.h"

void styleSliderTextBox (juce::Slider& slider, juce::Colour textColour, juce::Colour backgroundColour)
{
    slider.setColour (juce::Slider::textBoxTextColourId, textColour);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, backgroundColour);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider.repaint();
}
