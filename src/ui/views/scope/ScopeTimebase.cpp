#include "ui/views/scope/ScopeTimebase.h"

#include <cmath>
#include <limits>

namespace ScopeTimebase
{
SyncMode toSyncMode (int mode) noexcept
{
    return mode == 1 ? SyncMode::free : SyncMode::host;
}

float getDivisionBeats (int index) noexcept
{
    return divisionBeats[(size_t) juce::jlimit (0, (int) divisionBeats.size() - 1, index)];
}

float getFreeWindowMs (int index) noexcept
{
    return freeWindowMs[(size_t) juce::jlimit (0, (int) freeWindowMs.size() - 1, index)];
}

float windowLengthMs (SyncMode mode, double bpm, int divisionIndex, int freeWindowIndex) noexcept
{
    if (mode == SyncMode::free)
        return getFreeWindowMs (freeWindowIndex);

    const float beatMs = (float) (60000.0 / bpm);
    return beatMs * getDivisionBeats (divisionIndex);
}

int traceLengthFor (float windowMs, double sampleRate, int historySize) noexcept
{
    const double n = (double) windowMs * sampleRate / 1000.0;
    if (! (n > 0.0) || historySize <= 0)
        return 0;

    // Compared in double first: a window longer than the history cannot overflow the int.
    return n >= (double) historySize ? historySize : (int) n;
}

double wrap (double x, double n) noexcept
{
    double r = std::fmod (x, n);
    if (r < 0.0)
        r += n;
    // A tiny negative remainder plus n rounds to n itself, which lies outside [0, n).
    return r >= n ? 0.0 : r;
}

double wrapOffsetBeats (double beats) noexcept
{
    return std::isfinite (beats) ? wrap (beats, 32.0) : 0.0;
}

int jumpTolerance (double sampleRate) noexcept
{
    return juce::jmax (64, (int) (sampleRate * 0.01));
}

bool readAtoiToken (const juce::String& token, int& value) noexcept
{
    auto p = token.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';

    // Accumulated negatively, so that the most negative int still fits.
    long long v = 0;
    constexpr long long limit = (long long) std::numeric_limits<int>::max() + 1;
    bool fits = true;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        if (fits)
        {
            v = v * 10 + (int) (*p - '0');
            fits = v <= limit;
        }
    }

    if (! fits || (! negative && v == limit))
        return false;

    value = (int) (negative ? -v : v);
    return true;
}

std::vector<int> parseTraceDrawOrder (const juce::String& text)
{
    std::vector<int> fallback { 0, 1, 2 };
    if (text.isEmpty())
        return fallback;

    std::vector<int> kinds;
    int start = 0;

    for (;;)
    {
        const int comma = text.indexOfChar (start, ',');
        const auto token = text.substring (start, comma < 0 ? text.length() : comma);

        int id = 0;
        if (readAtoiToken (token, id) && id >= 0 && id <= 2)
            kinds.push_back (id);

        if (comma < 0)
            break;
        start = comma + 1;
    }

    return kinds.size() == 3 ? kinds : fallback;
}
} // namespace ScopeTimebase
