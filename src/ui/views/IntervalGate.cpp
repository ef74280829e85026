/*
 * Adds up the time between calls and subtracts one interval whenever a call is due.
 */
#include "ui/views/IntervalGate.h"

#include <algorithm>

bool IntervalGate::isDue (double nowMs, double intervalMs, double earlyAllowanceMs) noexcept
{
    if (! started)
    {
        started = true;
        lastMs = nowMs;
        gatheredMs = 0.0;
        return true;
    }

    gatheredMs += nowMs - lastMs;
    lastMs = nowMs;

    if (gatheredMs < intervalMs - earlyAllowanceMs)
        return false;

    // After a 100 ms stall at a 16 ms interval, 16 is carried on, not 84.
    gatheredMs = std::clamp (gatheredMs - intervalMs, -earlyAllowanceMs, intervalMs);
    return true;
}
