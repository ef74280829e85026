#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/FrequencyAxis.h"
#include "ui/views/waterfall/WaterfallPlotImage.h"

/** What the pointer points at in the waterfall: the frequency, the level before the brightness of
    its row and the age of the pixel. */
struct WaterfallHoverProbe
{
    bool inside = false;
    bool inReferenceHalf = false;
    bool hasLevel = false;
    bool atTop = false;      // level 255: the true level may be higher
    bool atFloor = false;    // level 0: the true level may be lower
    float frequency = 0.0f;  // Hz
    float levelDb = 0.0f;
    float secondsAgo = 0.0f;
};

/** The hover read-out of the waterfall: the probe of a half's row image under a point, the four
    texts and the box that shows them beside the crosshair. Message thread (fonts); the probe and
    the texts are pure. */
namespace WaterfallReadout
{
/** Where a half is drawn and how: its ring image, the axis of its columns and the scale, pixel
    phase and row rate with which it was written. */
struct ProbeContext
{
    const FrequencyAxis& axis;
    float renderScale;
    juce::Point<float> phase;
    int rowsPerSecond;
};

/** The probe of a half at a point that lies in its bounds. The level is the largest within
    about 2 px of the point's column, and the frequency moves to the winning column. */
WaterfallHoverProbe probeHalf (const WaterfallPlotImage& half, bool isReferenceHalf, juce::Point<float> p,
                               const ProbeContext& context);

/** "440 Hz" (whole Hz) below 1 kHz, "1.50 kHz" from there. */
juce::String frequencyText (float hz);
/** "-- dB", ">= 0.0 dB", "<= -100.0 dB" or "-42.5 dB". */
juce::String levelText (const WaterfallHoverProbe& probe);
/** "now" within 50 ms, else "-1.25 s". */
juce::String timeText (float secondsAgo);
/** Frequency, level, note and time, in the order the box shows them. */
std::array<juce::String, 4> texts (const WaterfallHoverProbe& probe);

/** The box of a size for a pointer: right of and above it, flipped left near the plot's right
    edge, and kept inside the plot. */
juce::Rectangle<float> boxBounds (juce::Point<float> pointer, float boxWidth, float boxHeight, juce::Rectangle<int> plot);

/** Draws the crosshair over the probed half and, when showBox, the box with the four texts. */
void draw (juce::Graphics& g, const WaterfallHoverProbe& probe, juce::Point<float> pointer, juce::Rectangle<int> plot,
           juce::Rectangle<int> probedHalf, bool showBox);
} // namespace WaterfallReadout
