#pragma once

#include <atomic>
#include <cstdint>

/** How long the processor's block processing takes: peak, exponential averages of the block time
    and of its share of the block's real-time duration, and a block counter.

    Each field is its own atomic: a reader can see a new peak beside an old average, and a clear
    from the read-out may interleave with an update, which simply continues from what it reads. */
struct ProcessingLoadStats
{
    std::atomic<double> averageMs { 0.0 };
    std::atomic<double> peakMs { 0.0 };
    std::atomic<double> loadPercent { 0.0 };
    std::atomic<std::int32_t> blockCount { 0 };

    /** Audio thread, once per block: ms is the block's processing time. */
    void update (double ms, double sampleRate, int numSamples) noexcept
    {
        peakMs.exchange (peakMs.load() > ms ? peakMs.load() : ms);
        averageMs.exchange (0.99 * averageMs.load() + 0.01 * ms);

        if (numSamples > 0 && sampleRate > 0.0)
        {
            const double blockDurationMs = numSamples * 1000.0 / sampleRate;
            loadPercent.exchange (0.99 * loadPercent.load() + 0.01 * (ms / blockDurationMs * 100.0));
        }

        blockCount.fetch_add (1);
    }

    /** Any thread: every figure back to 0. */
    void clear() noexcept
    {
        averageMs.exchange (0.0);
        peakMs.exchange (0.0);
        loadPercent.exchange (0.0);
        blockCount.exchange (0);
    }
};
