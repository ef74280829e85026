/*
 * Works out the process's CPU use from how far its CPU time moved between two samples, compared
 * with the wall clock. Both clocks come in through CpuClockSources, and everything remembered
 * between calls lives in the caller's ProcessCpuSampler, so one sampler must be kept and passed in
 * each time.
 */
#include "ui/editor/ProcessCpuSampler.h"

#include <algorithm>
#include <chrono>

#include <sys/resource.h>

namespace
{
    // The GPU figure is re-read at most twice a second.
    constexpr std::int64_t gpuResetIntervalNanos = 500'000'000;
}

CpuClockSources CpuClockSources::system()
{
    return { []
             {
                 return (std::int64_t) std::chrono::duration_cast<std::chrono::nanoseconds> (
                            std::chrono::steady_clock::now().time_since_epoch()).count();
             },
             [] (double& seconds) { return getProcessCpuSeconds (seconds); } };
}

double timeValueToSeconds (long seconds, long microseconds) noexcept
{
    return (double) seconds + (double) microseconds * 1.0e-6;
}

bool getProcessCpuSeconds (double& seconds)
{
    rusage usage {};
    if (getrusage (RUSAGE_SELF, &usage) != 0)
        return false;

    // User and kernel time are added, so work done in system calls counts too. On failure the
    // function returns earlier and leaves seconds untouched.
    seconds = timeValueToSeconds (usage.ru_utime.tv_sec, usage.ru_utime.tv_usec)
            + timeValueToSeconds (usage.ru_stime.tv_sec, usage.ru_stime.tv_usec);
    return true;
}

double getGpuUsagePercent() noexcept
{
    return -1.0;
}

void sampleProcessCpuUsage (ProcessCpuSampler& sampler, const CpuClockSources& sources)
{
    const auto now = sources.wallNanos != nullptr ? sources.wallNanos() : 0;
    double cpuSeconds = 0.0;

    if (sources.processCpuSeconds != nullptr && sources.processCpuSeconds (cpuSeconds))
    {
        if (sampler.hasPreviousSample)
        {
            const auto elapsed = (double) (now - sampler.previousWallNanos) / 1.0e9;
            // CPU time going from 2.0 to 2.3 s over 0.2 s of wall time gives 150 percent, one and
            // a half cores. With no time elapsed the last figure stays, which avoids a division by
            // zero, and a fall in CPU time counts as 0.
            if (elapsed > 0.0)
                sampler.cpuPercent = std::max (0.0, (cpuSeconds - sampler.previousCpuSeconds) / elapsed * 100.0);
        }

        // The reference moves only on success, and both clocks are stored together so that the
        // next differences cover the same span.
        sampler.previousCpuSeconds = cpuSeconds;
        sampler.previousWallNanos = now;
        sampler.hasPreviousSample = true;
    }
    else
    {
        // The next successful sample measures against the last good one, across this gap.
        sampler.cpuPercent = -1.0;
    }

    // The flag makes the first call read at once, whatever the clock says.
    if (! sampler.gpuResetStarted || now - sampler.lastGpuResetNanos >= gpuResetIntervalNanos)
    {
        sampler.gpuPercent = getGpuUsagePercent();
        sampler.lastGpuResetNanos = now;
        sampler.gpuResetStarted = true;
    }

    sampler.clearThreadLoads();
}
