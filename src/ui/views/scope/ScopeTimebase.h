#pragma once

#include <array>
#include <vector>

#include <juce_core/juce_core.h>

#include "ui/views/StoredIdList.h"

/** The oscilloscope's timebase tables and the small number rules shared by its parts: window
    lengths, wraps and the reading of the stored trace order. Pure functions, any thread. */
namespace ScopeTimebase
{
enum class SyncMode { host = 0, free = 1 };

/** Out-of-range values become HOST. */
SyncMode toSyncMode (int mode) noexcept;

/** Division lengths in beats, "1/16" to "8bar". */
inline constexpr std::array<float, 8> divisionBeats { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f };
/** Free-running window lengths in milliseconds, "200ms" to "10s". */
inline constexpr std::array<float, 6> freeWindowMs { 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };

/** The table entry, the index limited to the table. */
float getDivisionBeats (int index) noexcept;
float getFreeWindowMs (int index) noexcept;

/** HOST: one division at the tempo; FREE: the free-window entry. */
float windowLengthMs (SyncMode mode, double bpm, int divisionIndex, int freeWindowIndex) noexcept;

/** Samples of a window at a rate, capped at the history size; 0 when not positive. */
int traceLengthFor (float windowMs, double sampleRate, int historySize) noexcept;

/** The non-negative remainder in [0, n). */
inline int wrap (int x, int n) noexcept { return ((x % n) + n) % n; }
double wrap (double x, double n) noexcept;

/** The start offset rule: beats modulo 32, non-finite values 0. */
double wrapOffsetBeats (double beats) noexcept;

/** The samples after which a playhead step back counts as a jump rather than jitter. */
int jumpTolerance (double sampleRate) noexcept;

/** The stored orders' token rule, shared with the analyser's curve order. */
using StoredIdList::readAtoiToken;

/** The trace kinds (0 ghost, 1 primary, 2 secondary) of a stored "curveDrawOrder" text, in
    order; the default 0, 1, 2 unless exactly three tokens read 0, 1 or 2, each once. */
std::vector<int> parseTraceDrawOrder (const juce::String& text);
} // namespace ScopeTimebase
