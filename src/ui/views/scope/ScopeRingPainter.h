#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/scope/ScopeColumnRing.h"

/** Draws into an image whose columns form a ring in the picture's own (logical) coordinates:
    a context per stored stretch the drawing may touch, each moved by whole pixels and clipped
    to its stretch, so every logical pixel comes out exactly as in an image without the ring.
    Message thread only. */
class ScopeRingPainter
{
public:
    /** For drawing that stays within the logical columns [c0, c1). */
    ScopeRingPainter (juce::Image& image, const ScopeColumnRing& ring, int c0, int c1);

    void setColour (juce::Colour colour);
    void fillPath (const juce::Path& path);
    void strokePath (const juce::Path& path, const juce::PathStrokeType& stroke);
    void fillRect (juce::Rectangle<float> area);

private:
    std::optional<juce::Graphics> contexts[2];
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE (ScopeRingPainter)
};
