#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/FrequencyAxis.h"
#include "ui/views/waterfall/WaterfallColourMap.h"

/** The waterfall's frame around the row images, drawn afresh on every paint: the frequency grid
    with its labels, the time axis beside each half and the colour legend above the plot.
    Message thread (fonts); the geometry helpers are pure. */
namespace WaterfallAxes
{
/** A font of the program's face at height x the text scale. */
juce::Font scaledFont (float height);

/** Seconds between time labels: the first of 0.1, 0.25, 0.5, 1, 2, 5, 10, 30 s that puts at least
    28 px between labels at the row rate, else 30 s. */
float timeStepSeconds (int rowsPerSecond) noexcept;

/** The label of tick j at a step: "0.25s", "0.5s", "1s"; fractions lose their trailing zeros. */
juce::String timeLabel (int j, float step);

struct TimeTick
{
    int y;             // component y of the tick
    juce::String text; // empty: a tick without a label
};

/** The ticks beside a half, from its top down to 4 px above its bottom; the first is labelled
    "0s" only when withZeroLabel. */
std::vector<TimeTick> timeTicks (juce::Rectangle<int> half, int rowsPerSecond, bool withZeroLabel);

/** Faint lines at the grid frequencies and brighter lines with labels at the labelled ones. */
void drawFrequencyGrid (juce::Graphics& g, const FrequencyAxis& axis, juce::Rectangle<int> plot,
                        juce::Colour gridColour, juce::Colour labelColour);

/** Ticks and labels to the left of a half (which needs a positive size). */
void drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> half, int rowsPerSecond, bool withZeroLabel,
                   juce::Colour gridColour, juce::Colour labelColour);

/** Where the legend goes above the plot's right end; not visible when it does not fit. */
struct LegendLayout
{
    bool visible = false;
    int right = 0;       // left edge of the maximum's text; the bar ends 5 px before it
    int minTextX = 0;
    int minTextWidth = 0, maxTextWidth = 0;
    juce::String minText, maxText;
};
LegendLayout layoutLegend (juce::Rectangle<int> plot, const FrequencyAxis& axis);

/** The level of legend bar pixel i (0..139) at a brightness. */
int legendLevel (int i, float brightness) noexcept;

/** The colour table as a bar, framed, with dB ticks and the range's ends written beside it. */
void drawLegend (juce::Graphics& g, juce::Rectangle<int> plot, const FrequencyAxis& axis, const WaterfallColourTable& table,
                 float brightness, juce::Colour gridColour, juce::Colour labelColour);
} // namespace WaterfallAxes
