/*
 * Turns timebase settings into lengths and keeps positions in range. The window length in
 * milliseconds comes first, from the tempo or the table, and traceLengthFor then converts such a
 * length to samples.
 */
#include "ui/views/scope/ScopeTimebase.h"

#include <cmath>

#include "ui/views/StoredIdList.h"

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

    // Needs a bpm above zero. At 120 a beat lasts 500 ms, so division index 4, four beats, gives
    // 2000 ms.
    const float beatMs = (float) (60000.0 / bpm);
    return beatMs * getDivisionBeats (divisionIndex);
}

int traceLengthFor (float windowMs, double sampleRate, int historySize) noexcept
{
    const double n = (double) windowMs * sampleRate / 1000.0;
    // Written as a negation so that NaN also gives 0.
    if (! (n > 0.0) || historySize <= 0)
        return 0;

    // Compared in double first: a window longer than the history cannot overflow the int.
    return n >= (double) historySize ? historySize : (int) n;
}

double wrap (double x, double n) noexcept
{
    // fmod keeps the sign of x: -1 with n = 32 leaves -1, which becomes 31.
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
    // Ten milliseconds, 480 samples at 48 kHz; the floor of 64 takes over below 6.4 kHz.
    return juce::jmax (64, (int) (sampleRate * 0.01));
}

std::vector<int> parseTraceDrawOrder (const juce::String& text)
{
    auto kinds = StoredIdList::readOrder (text, 0, 2, 3);
    return kinds.empty() ? std::vector<int> { 0, 1, 2 } : kinds;
}
} // namespace ScopeTimebase
