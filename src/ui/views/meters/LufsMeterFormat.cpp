/*
 * Turns loudness readings into the texts and colours the meter shows, and does the arithmetic for
 * scale ticks, target drags and the target label. The rules for readings ask hasLoudnessValue
 * first, so a reading without a value becomes "--" or the dim colour before it is formatted or
 * compared. The label functions build on each other: chooseTargetLabel measures the candidates
 * with lineWidth in targetLabelFont and takes the first that fits.
 */
#include "ui/views/meters/LufsMeterFormat.h"

#include <cmath>

#include "ui/look/NumberText.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/meters/LufsReadings.h"

namespace LufsMeterFormat
{
juce::String absoluteText (float reading)
{
    return hasLoudnessValue (reading) ? NumberText::fixed (reading, 1) : juce::String ("--");
}

juce::String relativeText (float reading, float target)
{
    if (! hasLoudnessValue (reading))
        return "--";

    const float d = reading - target;
    if (! std::isfinite (d))
        return "--";

    // The sign is read from the formatted text, not from d, so the digits carry exactly one: -5.5
    // against -7.0 gives "+1.5".
    const auto text = NumberText::fixed (d, 1);
    return (text.startsWithChar ('-') ? "" : "+") + text;
}

juce::String tickText (float value)
{
    const int v = juce::roundToInt (value);
    return (v > 0 ? "+" : "") + juce::String (v);
}

juce::Colour accentColour()
{
    const auto c = currentPalette.meterGood;
    return c.getARGB() == 0 ? juce::Colour (fallbackAccent) : c;
}

namespace
{
juce::Colour dim() { return currentPalette.textDim; }
} // namespace

juce::Colour loudnessColour (float reading)
{
    if (! hasLoudnessValue (reading))
        return dim();
    // Highest limit first, since the first match wins: -0.5 is red, -6 amber, -14 the accent and
    // -30 dim.
    if (reading >= -1.0f)
        return juce::Colour (red);
    if (reading >= -8.0f)
        return juce::Colour (amber);
    if (reading >= -23.0f)
        return accentColour();
    return dim();
}

juce::Colour peakColour (float reading)
{
    if (! hasLoudnessValue (reading))
        return dim();
    if (reading >= 0.0f)
        return juce::Colour (red);
    if (reading >= -1.0f)
        return juce::Colour (amber);
    return accentColour();
}

juce::Colour dynamicsColour (float reading)
{
    if (! hasLoudnessValue (reading))
        return dim();
    // Here low values are the bad ones, so the tests run upwards: 3.9 is red, 4.0 already amber,
    // 8.0 the accent.
    if (reading < 4.0f)
        return juce::Colour (red);
    if (reading < 8.0f)
        return juce::Colour (amber);
    return accentColour();
}

juce::Colour dcColour (float reading)
{
    if (! hasLoudnessValue (reading))
        return dim();
    if (reading >= -40.0f)
        return juce::Colour (red);
    if (reading >= -60.0f)
        return juce::Colour (amber);
    return accentColour();
}

int tickStep (float span, float barHeight) noexcept
{
    // Written as a negated test so that a NaN span ends here too.
    if (! (span > 0.0f))
        return 1;

    // A span of 17 on a 200 px bar puts step 1 at 11.8 px and step 2 at 23.5 px, so 2 is returned.
    for (const int step : { 1, 2, 3, 5, 10, 20 })
        if ((float) step * barHeight / span >= 14.0f)
            return step;

    return 20;
}

float draggedTarget (float startTarget, int distancePx) noexcept
{
    // Dragging down lowers the target: 10 px gives 2.5, rounded to 3 steps, so -7.0 becomes -8.5.
    const float steps = -std::round ((float) distancePx * 0.25f);
    return startTarget + steps * 0.5f;
}

juce::Font targetLabelFont()
{
    return Typography::makeBoldFont (10.0f);
}

float lineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement line;
    line.addLineOfText (font, text, 0.0f, 0.0f);
    return line.getBoundingBox (0, -1, true).getWidth();
}

juce::StringArray targetLabelCandidates (float target)
{
    const juce::String t (target, 1);
    return { "TARGET " + t + " LUFS", "TARGET " + t, t + " LUFS", t };
}

juce::String chooseTargetLabel (float target, float width)
{
    const auto font = targetLabelFont();
    for (const auto& candidate : targetLabelCandidates (target))
        if (lineWidth (font, candidate) <= width)
            return candidate;

    return {};
}
} // namespace LufsMeterFormat
