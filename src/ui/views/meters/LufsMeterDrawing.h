#pragma once

#include <juce_graphics/juce_graphics.h>

/** The loudness meter's drawing steps: the bar with its scale, target and pointers, and the
    readout and tracker rows. Each takes what it shows as plain values. Message thread. */
namespace LufsMeterDrawing
{
/** What the bar shows. Levels are on the scale's own numbers; a level without a value is
    not drawn. */
struct BarContent
{
    float scaleMin = -15.0f, scaleMax = 2.0f;
    float level = -100.0f;        // the short-term figure
    float integrated = -100.0f;   // the pointer
    bool relative = false;        // LU: target mark, ticks counted from the target
    float target = -7.0f;
    bool markSelected = false;    // a tracker picked by a click
    float markValue = -100.0f;
    juce::Colour markColour;
};

/** The bar inside the bar area: its x, y, width and height. */
juce::Rectangle<float> barBounds (juce::Rectangle<int> barArea) noexcept;

/** The y of a value on a bar (clamped to the scale). */
float valueToY (float value, float scaleMin, float scaleMax, juce::Rectangle<float> bar) noexcept;

void drawBar (juce::Graphics& g, juce::Rectangle<int> barArea, const BarContent& content);

/** One readout or tracker row. */
struct RowContent
{
    juce::String label, value, unit;
    juce::Colour valueColour;
    bool highlighted = false;
};

/** Font sizes of a row: label, value (bold), unit and the gap between value and unit. */
struct RowFonts
{
    float label, value, unit;
    int gap;
};

inline constexpr RowFonts largeReadoutFonts { 14.0f, 24.0f, 12.0f, 6 };
inline constexpr RowFonts smallReadoutFonts { 11.0f, 18.0f, 11.0f, 4 };

/** The lowest row that shows its label and, below it, its value whole in these fonts at the
    current text scale. */
int rowHeightNeeded (const RowFonts& fonts);

void drawReadout (juce::Graphics& g, juce::Rectangle<int> row, const RowContent& content, const RowFonts& fonts);
void drawTracker (juce::Graphics& g, juce::Rectangle<int> row, const RowContent& content, bool selected);

/** The LU target label, left-aligned in its area. */
void drawTargetLabel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);
} // namespace LufsMeterDrawing
