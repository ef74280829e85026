#pragma once

#include <array>
#include <optional>

#include <juce_core/juce_core.h>

/** Reading the values of a "Display" tree, which comes from project and preset files and so may
    hold anything. Every value converts as JUCE converts it (text included), except where JUCE's
    conversions are unsafe or let a non-number through: a double that is not finite reads as absent,
    integers saturate instead of overflowing. Message thread (pure functions). */
namespace DisplayStateValues
{
    /** The tree's value as an int: text is read as JUCE reads an integer (leading digits, after
        white space and an optional minus sign), but saturated to the int range; a double is
        truncated after saturating; a double that is not finite gives nothing. */
    std::optional<int> readInt (const juce::var& value);

    /** The tree's value as a bool, as JUCE reads one ("true", "yes" or a non-zero integer). */
    bool readBool (const juce::var& value);

    /** The tree's value as a double, or nothing when it is not finite ("nan", "inf", "-inf"). */
    std::optional<double> readDouble (const juce::var& value);

    /** The double narrowed to float, limited to the float range so that no huge value becomes an
        infinity. */
    float toFloat (double value) noexcept;

    //==============================================================================
    /** The oscilloscope's vertical scale factors by "vScale" index. */
    inline constexpr std::array<float, 5> verticalScales { 0.5f, 0.75f, 1.0f, 2.0f, 5.0f };
    /** The waterfall's rows per second by "wtfScrollSpeed" index. */
    inline constexpr std::array<int, 4> waterfallRowsPerSecond { 30, 60, 120, 240 };
    /** The analyser's overlap factors by hint-bar pill index. */
    inline constexpr std::array<int, 6> overlapFactors { 2, 4, 8, 16, 32, 64 };
    /** The decay pill's choices. */
    inline constexpr std::array<float, 5> decayChoices { 0.0f, 0.85f, 0.95f, 0.99f, 0.997f };
    /** The slope pill's choices, in dB per octave. */
    inline constexpr std::array<float, 5> slopeChoices { 0.0f, 1.5f, 3.0f, 4.5f, 6.0f };

    /** The lowest waterfall FFT order; "wtfFftIndex" counts up from it. */
    inline constexpr int waterfallBaseFftOrder = 11;
    /** The lowest analyser FFT order; the hint bar's FFT pill counts up from it. */
    inline constexpr int analyserMinFftOrder = 8;
    inline constexpr int analyserMaxFftOrder = 16;
}

/** 2 → 0, 4 → 1, 8 → 2, 16 → 3, 32 → 4, 64 → 5; any other overlap → 1 (overlap 4). */
int overlapFactorToIndex (int overlap) noexcept;

/** The index of the first choice within tolerance of the value (strictly closer), else fallback. */
int findChoiceIndex (float value, const std::array<float, 5>& choices, float tolerance, int fallback) noexcept;

/** The decay pill's index for a curve decay: a choice within 0.001, else 2 ("Med"). */
int decayChoiceIndex (float curveDecay) noexcept;
/** The slope pill's index for a slope in dB per octave: a choice within 0.01, else 0. */
int slopeChoiceIndex (float slopeDb) noexcept;
