#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** How much processor time the whole program takes, as a percentage of one core (200 means two
    cores fully busy), measured between two samples of the process's user plus system time. The
    GPU figure and the per-thread list exist for the read-out and stay empty here.

    Message thread only. */
struct ProcessCpuSampler
{
    struct ThreadLoad
    {
        std::string name;
        double percent = 0.0;
    };

    double cpuPercent = -1.0;              // -1 while no figure is available
    double gpuPercent = -1.0;              // never measured
    std::vector<ThreadLoad> threadLoads;   // emptied by every sample

    bool hasPreviousSample = false;
    double previousCpuSeconds = 0.0;
    std::int64_t previousWallNanos = 0;
    bool gpuResetStarted = false;
    std::int64_t lastGpuResetNanos = 0;

    void clearThreadLoads() { threadLoads.clear(); }
};

/** Where a sample reads its two clocks; tests replace them. */
struct CpuClockSources
{
    /** Steady-clock time in nanoseconds. */
    std::function<std::int64_t()> wallNanos;
    /** The process's user plus system time in seconds; false when the query fails. */
    std::function<bool (double&)> processCpuSeconds;

    /** The steady clock and the process's resource usage. */
    static CpuClockSources system();
};

/** Takes one sample: the first successful one only sets the reference point. */
void sampleProcessCpuUsage (ProcessCpuSampler& sampler, const CpuClockSources& sources = CpuClockSources::system());

/** The current process's user plus system time in seconds (getrusage); false when it fails. */
bool getProcessCpuSeconds (double& seconds);

/** A resource-usage time value (seconds and microseconds) in seconds. */
double timeValueToSeconds (long seconds, long microseconds) noexcept;

/** No GPU measurement exists: always -1. */
double getGpuUsagePercent() noexcept;
