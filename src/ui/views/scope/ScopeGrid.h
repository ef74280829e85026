#pragma once

#include <juce_graphics/juce_graphics.h>

/** The oscilloscope's background grid: lane guides, the full-scale marks, the time grid of the
    visible span and the amplitude and time labels. Painted in component coordinates into the
    cached grid image. Message thread (fonts). */
namespace ScopeGrid
{
struct Spec
{
    juce::Rectangle<float> plot;
    bool split = false;
    float verticalScale = 0.75f;
    float windowMs = 500.0f;
    float zoom = 1.0f;
    float scroll = 0.0f;
    juce::Colour gridColour;   // lane guides
    juce::Colour scaleColour;  // time grid, full-scale marks and labels
};

void paint (juce::Graphics& g, const Spec& spec);
} // namespace ScopeGrid
