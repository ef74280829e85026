#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/** Reading of the stored drawing orders ("curveDrawOrder"), shared by the analyser and the
    oscilloscope so that both read one text alike: the text is split at every comma, empty pieces
    included, and each piece is read as C's atoi reads it. Pure functions, any thread. */
namespace StoredIdList
{
/** One token read as atoi reads it: leading blanks, an optional sign, then digits up to the first
    other character; no digits read 0. A value that does not fit an int is reported as not
    readable instead of overflowing. */
bool readAtoiToken (const juce::String& token, int& value) noexcept;

/** The readable ids of the text that lie in lowest .. highest, in their order; other tokens are
    skipped. An empty text gives no ids. */
std::vector<int> readIdsInRange (const juce::String& text, int lowest, int highest);

/** The one rule for a stored drawing order: the readable ids in lowest .. highest, adopted only
    when there are exactly count of them and none repeats (a repeated id would hide the curves it
    pushes out, "1,1,1" leaving only the primary). Empty when the text does not give an order. */
std::vector<int> readOrder (const juce::String& text, int lowest, int highest, size_t count);

/** Whether some id occurs more than once. */
bool hasRepeats (const std::vector<int>& ids);

/** The ids joined by "," without blanks. */
juce::String joinIds (const std::vector<int>& ids);
} // namespace StoredIdList
