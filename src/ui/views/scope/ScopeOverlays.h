#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/views/scope/ScopeGeometry.h"

/** The oscilloscope's live overlays, drawn over the cached layers on every paint: the write head
    with the shade ahead of it, the zoom scroll strip, the start-offset badge and the level
    read-out. Message thread (fonts). */
namespace ScopeOverlays
{
void drawWriteHead (juce::Graphics& g, juce::Rectangle<float> plot, int writePosition, int traceLength,
                    ScopeGeometry::VisibleRange visible, juce::Colour backgroundColour);

void drawScrollStrip (juce::Graphics& g, juce::Rectangle<float> plot, float zoom, float scroll, bool dragging,
                      juce::Colour gridColour, juce::Colour labelColour);

void drawOffsetBadge (juce::Graphics& g, juce::Rectangle<float> plot, const juce::String& text, juce::Colour labelColour);

/** The read-out's box for a mouse position, its line at y and the two texts. */
struct DbCursorLayout
{
    float lineY = 0.0f;
    juce::String level, amplitude;
    juce::Rectangle<float> box;
    float textWidth = 0.0f;
    float lineHeight = 0.0f;
};
DbCursorLayout layoutDbCursor (juce::Rectangle<float> plot, juce::Point<float> mouse, bool split, float verticalScale,
                               const juce::Font& font);

void drawDbCursor (juce::Graphics& g, juce::Rectangle<float> plot, juce::Point<float> mouse, bool split,
                   float verticalScale, juce::Colour backgroundColour, juce::Colour labelColour);
} // namespace ScopeOverlays
