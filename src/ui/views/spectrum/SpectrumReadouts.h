#pragma once

#include <array>
#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "ui/views/FrequencyAxis.h"

/** The texts, measures and placement rules of the spectrum view's readouts, and the pure parts of
    its pointer gestures. Message thread (fonts), otherwise any thread. */
namespace SpectrumReadout
{
/** "440 Hz" (integer part) below 1 kHz, "1.25 kHz" from there. */
juce::String hoverFrequencyText (float hz);
/** "440 Hz" (nearest integer) below 1 kHz, "1.25 kHz" from there. */
juce::String measurementFrequencyText (float hz);
/** "440 Hz" (integer part) below 1 kHz, "2.5 kHz" from there. */
juce::String auditionFrequencyText (float hz);
/** "-23.4 dB". */
juce::String levelText (float db);
/** "440 Hz  Q 0.5". */
juce::String auditionLabelText (float hz, float q);

/** The slope between two points in dB per octave; 0 when it cannot be measured. */
float slopeBetween (float fs, float ls, float fe, float le);
/** The four lines of the level-measurement box. */
std::array<juce::String, 4> measurementTexts (float fs, float ls, float fe, float le);

/** Top-left of the hover box of size w x k for the pointer, kept inside the plot. */
juce::Point<float> hoverBoxOrigin (juce::Point<float> pointer, float w, float k, juce::Rectangle<float> plot);
/** Top-left of the measurement box, beside the moving end and kept inside the plot. */
juce::Point<float> measurementBoxOrigin (float xs, float xe, float currentY, float w, float k, juce::Rectangle<float> plot);

/** Q of the drag audition: 10 at the top of the plot down to 0.5 at its bottom. */
float auditionQFromY (float y, float h);

/** The band-pass response drawn for the drag audition, relative to the plot's top-left. */
void buildAuditionResponsePath (juce::Path& out, float w, float h, const FrequencyAxis& axis, float hz, float q);

struct DbRange
{
    float minDb, maxDb;
};

/** The level range after a command-wheel step of delta; nothing when the step changes nothing. */
std::optional<DbRange> zoomedDbRange (float minDb, float maxDb, float delta);
} // namespace SpectrumReadout
