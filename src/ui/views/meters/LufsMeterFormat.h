#pragma once

#include <juce_graphics/juce_graphics.h>

/** The loudness meter's texts, colours and scale arithmetic, free of any component so that each
    rule can be checked alone. Functions that measure text or read the palette run on the message
    thread; the rest on any thread. */
namespace LufsMeterFormat
{
/** Fixed colours of the level rules. */
inline constexpr juce::uint32 red = 0xffcc4444;
inline constexpr juce::uint32 amber = 0xffd9881f;
/** The in-range colour of themes without a meter colour of their own. */
inline constexpr juce::uint32 fallbackAccent = 0xff2ea862;

/** "--" without a value, else one decimal ("-23.0"). */
juce::String absoluteText (float reading);
/** The reading relative to the target with its sign ("+0.0", "+1.5", "-3.2"); "--" without a
    value or when the difference is not a number. */
juce::String relativeText (float reading, float target);
/** A scale tick: a whole number, "+" before positive ones ("+2", "0", "-12"). */
juce::String tickText (float value);

/** The current palette's meter colour, or the fallback when the theme has none. */
juce::Colour accentColour();
/** Colours of the four rules; a reading without a value gives the dim text colour. */
juce::Colour loudnessColour (float reading);
juce::Colour peakColour (float reading);
juce::Colour dynamicsColour (float reading);
juce::Colour dcColour (float reading);

/** The scale step: the first of 1, 2, 3, 5, 10, 20 units that is at least 14 px apart on a bar
    of that height (1 for an empty span, 20 when none is). */
int tickStep (float span, float barHeight) noexcept;

/** The target after a drag of distancePx (positive downwards) from startTarget: one 0.5 LU step
    per 4 px, halves rounded away from zero. Not clamped. */
float draggedTarget (float startTarget, int distancePx) noexcept;

/** The font of the target label. */
juce::Font targetLabelFont();
/** Width of the text laid out on one line in the font, trailing whitespace included. */
float lineWidth (const juce::Font& font, const juce::String& text);
/** The four target-label texts, longest first ("TARGET -7.0 LUFS" .. "-7.0"). */
juce::StringArray targetLabelCandidates (float target);
/** The longest candidate that fits width in the label font; empty when none does. */
juce::String chooseTargetLabel (float target, float width);
} // namespace LufsMeterFormat
