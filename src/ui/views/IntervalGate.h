#pragma once

/** Picks which of a run of regular calls (display refreshes, view frames) are due, so that they
    come on average once per interval whatever the rate of the calls, as long as that rate is
    higher. A call that comes a little early still counts; what it is early or late by carries to
    the next one, bounded so that a stall does not turn into a burst. */
class IntervalGate
{
public:
    /** Whether the call at nowMs is due; the first call after construction or reset always is. */
    bool isDue (double nowMs, double intervalMs, double earlyAllowanceMs) noexcept;
    void reset() noexcept { started = false; }

private:
    double lastMs = 0.0;
    double gatheredMs = 0.0;
    bool started = false;
};
