/*
 * Turns loosely typed tree values into in-range numbers and bools, and maps stored settings onto
 * choice indices. The readers look at the type a var holds before converting, since text, doubles
 * and 64-bit integers each need different handling; integer text goes through one saturating
 * parser. The index lookups end in a fixed fallback when nothing matches.
 */
#include "state/DisplayStateValues.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double intMin = (double) std::numeric_limits<int>::min();
    constexpr double intMax = (double) std::numeric_limits<int>::max();

    int saturateToInt (double value) noexcept
    {
        // Casting an out-of-range double to int is undefined, so the clamp comes first: 3e9 gives
        // 2147483647. NaN passes through the clamp, so callers must rule it out.
        return (int) juce::jlimit (intMin, intMax, value);
    }

    // JUCE's own integer parse, but one that stops growing at the int limits: its version wraps
    // (and negates INT_MIN) on a long run of digits.
    int parseInteger (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';
        if (negative)
            ++p;

        juce::int64 magnitude = 0;
        // One more than the largest int, so that -2147483648 can still be reached; capping at
        // every digit also keeps the multiplication by 10 far inside 64 bits.
        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
            magnitude = std::min (limit, magnitude * 10 + (c - '0'));

        const auto value = negative ? -magnitude : magnitude;
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), value);
    }
}

namespace DisplayStateValues
{
std::optional<int> readInt (const juce::var& value)
{
    if (value.isDouble())
    {
        const double d = (double) value;
        if (! std::isfinite (d))
            return std::nullopt;
        return saturateToInt (d);
    }

    // A plain cast to int would keep just the low 32 bits, turning 4294967297 into 1 instead of
    // 2147483647.
    if (value.isInt64())
        return saturateToInt ((double) (juce::int64) value);

    if (value.isString())
        return parseInteger (value.toString());

    return (int) value;
}

bool readBool (const juce::var& value)
{
    if (value.isDouble())
        return (double) value != 0.0;

    if (value.isString())
    {
        const auto text = value.toString().trim();
        // Parsing stops at the first non-digit, so the text "0.5" reads as false although the
        // double 0.5 reads as true.
        return parseInteger (text) != 0 || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
    }

    return (bool) value;
}

std::optional<double> readDouble (const juce::var& value)
{
    const double d = (double) value;
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

float toFloat (double value) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}
} // namespace DisplayStateValues

int overlapFactorToIndex (int overlap) noexcept
{
    const auto& factors = DisplayStateValues::overlapFactors;
    for (size_t i = 0; i < factors.size(); ++i)
        if (factors[i] == overlap)
            return (int) i;
    return 1;
}

int findChoiceIndex (float value, const std::array<float, 5>& choices, float tolerance, int fallback) noexcept
{
    // NaN fails each comparison and so ends at the fallback.
    for (size_t i = 0; i < choices.size(); ++i)
        if (std::abs (value - choices[i]) < tolerance)
            return (int) i;
    return fallback;
}

int decayChoiceIndex (float curveDecay) noexcept
{
    // The closest choices, 0.99 and 0.997, lie 0.007 apart, so at this tolerance no value can
    // match two.
    return findChoiceIndex (curveDecay, DisplayStateValues::decayChoices, 0.001f, 2);
}

int slopeChoiceIndex (float slopeDb) noexcept
{
    return findChoiceIndex (slopeDb, DisplayStateValues::slopeChoices, 0.01f, 0);
}
