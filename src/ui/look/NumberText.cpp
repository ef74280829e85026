#include "ui/look/NumberText.h"

#include <cmath>

namespace NumberText
{
juce::String fixed (double value, int decimals)
{
    if (! std::isfinite (value))
        return "--";

    decimals = juce::jlimit (0, 6, decimals);
    const double scale = std::pow (10.0, decimals);
    double rounded = std::round (value * scale) / scale;
    if (rounded == 0.0)
        rounded = 0.0;  // drops the sign of -0.0

    // juce::String (value, 0) is JUCE's default format with all its decimals, not none.
    return decimals == 0 ? juce::String (juce::roundToInt (rounded)) : juce::String (rounded, decimals);
}
} // namespace NumberText
