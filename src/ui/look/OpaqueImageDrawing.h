#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws an opaque image as g.drawImageTransformed (image, transform) would. Through the window's
    renderer, an image that lands on whole device pixels is copied straight into the window's
    pixels; otherwise JUCE draws it. An ARGB image must be opaque in every pixel. Returns true if
    it was copied directly. Message thread (the thread that paints g). */
bool drawOpaqueImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

/** The same for g.drawImage (image, area, placement). */
bool drawOpaqueImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area,
                      juce::RectanglePlacement placement);
