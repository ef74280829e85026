#pragma once

#include <array>
#include <vector>

#include <juce_core/juce_core.h>

/** How frequency maps to x. The numbers are the stored "frequencyScale" values; a mode holding
    any other number is logarithmic. */
enum class FrequencyScaleMode : int
{
    logarithmic = 0,
    linear = 1
};

/** The mapping between frequency and x, and level and y, of a spectrum plot.

    A plain record so that every view that draws a frequency axis (the spectrum analyser, the
    waterfall) shares one set of mapping functions. The owner keeps log2Span up to date whenever
    minHz or maxHz changes. */
struct FrequencyAxis
{
    float minHz = 20.0f;
    float maxHz = 20000.0f;
    float log2Span = 9.965784f;  // log2 (20000 / 20)
    float minDb = -90.0f;
    float maxDb = 3.0f;
    FrequencyScaleMode scaleMode = FrequencyScaleMode::logarithmic;

    bool isLinear() const noexcept { return scaleMode == FrequencyScaleMode::linear; }
};

/** x relative to the plot's left edge; not clamped, and 0 for frequencies at or below 0 Hz. */
float frequencyToX (const FrequencyAxis& axis, float hz, float width) noexcept;

/** The frequency at plot-relative x, always within [minHz, maxHz]. */
float xToFrequency (const FrequencyAxis& axis, float x, float width) noexcept;

/** y relative to the top of a level band of height h; not clamped. */
inline float dbToY (const FrequencyAxis& axis, float db, float h) noexcept
{
    const float range = axis.maxDb - axis.minDb;
    return range == 0.0f ? 0.0f : (1.0f - (db - axis.minDb) / range) * h;
}

//==============================================================================
/** One of the seven named bands of the band-name strip: from inclusive, to exclusive. */
struct FrequencyBand
{
    const char* name;
    float fromHz;
    float toHz;
};

extern const std::array<FrequencyBand, 7> frequencyBands;

/** Index of the first band with from <= hz < to, or -1. */
int findFrequencyBand (float hz) noexcept;

/** A value on an axis and the text written for it. */
struct AxisLabel
{
    float value;
    const char* text;
};

extern const std::array<AxisLabel, 16> logFrequencyLabels;
extern const std::array<AxisLabel, 17> linearFrequencyLabels;
extern const std::array<AxisLabel, 19> dbLabels;

/** The frequency labels of the axis's scale that lie within its range, in table order. */
std::vector<AxisLabel> visibleFrequencyLabels (const FrequencyAxis& axis);

/** The level labels within the axis's level range, in table order. */
std::vector<AxisLabel> visibleDbLabels (const FrequencyAxis& axis);

/** The frequencies of the thin grid lines within the range: 250 Hz steps up to 20 kHz on a
    linear axis, 1-2-...-9 per decade and 500 Hz steps from 1 kHz on a logarithmic one, then
    1 kHz steps from 21 kHz up to the top of the range (at most 400 kHz). */
std::vector<float> frequencyGridLines (const FrequencyAxis& axis);

/** Note names by note number modulo 12. */
extern const std::array<const char*, 12> noteNames;

/** The note name of a frequency with its deviation in cents ("A4", "A4 +20¢", "A4 -40¢"); empty
    below 8.18 Hz. Shared by the spectrum and waterfall readouts. */
juce::String frequencyToNoteName (float hz);

//==============================================================================
// Piano-keyboard geometry over MIDI note numbers (69 = A4 = 440 Hz).

/** True for the five black keys of every octave; correct for negative note numbers too. */
bool isBlackKey (int note) noexcept;

/** Frequency of a MIDI note number (fractional numbers allowed). */
double noteToFrequency (double note) noexcept;

/** Left edge of a key: the centre of a black neighbour, or the half-semitone boundary. */
double keyLowerEdgeHz (int note) noexcept;
/** Right edge of a key, the mirror of keyLowerEdgeHz. */
double keyUpperEdgeHz (int note) noexcept;
