/*
 * Builds the spectrum view's guide lines and edits them in a fixed array whose first `count` slots
 * are in use. Growing, shrinking and removing keep the used slots contiguous from index 0, and a
 * slot that falls out of use is reset to a fresh line. The index operations refuse anything
 * outside the used range, leaving the set untouched.
 */
#include "ui/views/spectrum/ReferenceLine.h"

#include <cmath>

const std::array<ReferenceLine, 4>& getDefaultReferenceLines()
{
    // Built on the first call, so other static initialisers can call this in any order.
    static const std::array<ReferenceLine, 4> defaults { {
        { 0.0f, -30.0f, juce::Colour (0xff888888), "Flat", false },
        { -3.0f, -30.0f, juce::Colour (0xff44aa88), "Pink", false },
        { -4.5f, -30.0f, juce::Colour (0xff8844aa), "Beige", false },
        { -6.0f, -30.0f, juce::Colour (0xffaa4444), "Red", false },
    } };
    return defaults;
}

const std::array<juce::uint32, 6> referenceLinePalette { { 0xff4488aa, 0xffaa8844, 0xff88aa44,
                                                           0xffaa4488, 0xff44aaaa, 0xff8888aa } };

ReferenceLine makeDefaultReferenceLine (int n)
{
    ReferenceLine line;
    line.slope = 0.0f;
    line.anchorDb = -30.0f;
    // A negative n would leave a negative remainder and, once cast, a huge index, so it counts as
    // 0; n = 7 takes colour 1.
    line.colour = juce::Colour (referenceLinePalette[(size_t) (juce::jmax (n, 0) % 6)]);
    line.label = "Line " + juce::String (n + 1);
    line.enabled = true;
    return line;
}

//==============================================================================
void ReferenceLineSet::initialise()
{
    const auto& defaults = getDefaultReferenceLines();
    for (size_t i = 0; i < defaults.size(); ++i)
        lines[i] = defaults[i];

    lines[4] = makeDefaultReferenceLine (4);
    lines[5] = makeDefaultReferenceLine (5);
    count = 4;
}

bool ReferenceLineSet::setCount (int n)
{
    if (n == count)
        return false;

    const int target = juce::jlimit (0, maxLines, n);

    while (count < target)
    {
        lines[(size_t) count] = makeDefaultReferenceLine (count);
        ++count;
    }

    while (count > target)
    {
        // Lowering the count first makes it the index of the dropped slot: going from 6 to 4
        // resets slot 5, then slot 4.
        --count;
        lines[(size_t) count] = makeDefaultReferenceLine (count);
    }

    return true;
}

int ReferenceLineSet::add()
{
    if (count >= maxLines)
        return -1;

    lines[(size_t) count] = makeDefaultReferenceLine (count);
    // Returns the old count, which is the new line's index: with 4 in use it gives 4 and leaves 5.
    return count++;
}

bool ReferenceLineSet::remove (int index)
{
    if (! isInRange (index))
        return false;

    for (int i = index; i < count - 1; ++i)
        lines[(size_t) i] = lines[(size_t) i + 1];

    --count;
    lines[(size_t) count] = makeDefaultReferenceLine (count);
    return true;
}

bool ReferenceLineSet::setSlope (int index, float dbPerOctave)
{
    // A non-finite slope from a damaged settings file would poison every point of the line.
    if (! isInRange (index) || ! std::isfinite (dbPerOctave))
        return false;

    // The clamp alone would let NaN through, since its comparisons are all false.
    lines[(size_t) index].slope = juce::jlimit (-12.0f, 12.0f, dbPerOctave);
    return true;
}

bool ReferenceLineSet::setEnabled (int index, bool enabled)
{
    if (! isInRange (index))
        return false;

    lines[(size_t) index].enabled = enabled;
    return true;
}

bool ReferenceLineSet::setAnchorDb (int index, float db)
{
    if (! isInRange (index) || ! std::isfinite (db))
        return false;

    // Any finite level is kept unclamped, unlike the slope.
    lines[(size_t) index].anchorDb = db;
    return true;
}

bool ReferenceLineSet::setColour (int index, juce::Colour colour)
{
    if (! isInRange (index))
        return false;

    lines[(size_t) index].colour = colour;
    return true;
}

bool ReferenceLineSet::setLabel (int index, const juce::String& label)
{
    if (! isInRange (index))
        return false;

    lines[(size_t) index].label = label;
    return true;
}
