#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

/** How long the processor's block processing takes: peak, exponential averages of the block time
    and of its share of the block's real-time duration, a block counter and a histogram of block
    times (for soak runs: the worst cases and how often they come).

    Each field is its own atomic: a reader can see a new peak beside an old average, and a clear
    from the read-out may interleave with an update, which simply continues from what it reads. */
struct ProcessingLoadStats
{
    std::atomic<double> averageMs { 0.0 };
    std::atomic<double> peakMs { 0.0 };
    std::atomic<double> loadPercent { 0.0 };
    std::atomic<std::int32_t> blockCount { 0 };

    /** Bucket k counts the blocks that took more than half of getBucketUpperMs (k) and at most
        that; the last one everything longer. */
    static constexpr int histogramBuckets = 16;
    std::array<std::atomic<std::uint32_t>, histogramBuckets> histogram {};

    /** 1/128 ms for the first bucket, doubling up to 128 ms; infinite for the last. */
    static double getBucketUpperMs (int bucket) noexcept
    {
        return bucket >= histogramBuckets - 1 ? HUGE_VAL : std::ldexp (1.0, bucket - 7);
    }

    static int bucketOf (double ms) noexcept
    {
        if (! (ms > 0.0))
            return 0;
        if (! std::isfinite (ms))
            return histogramBuckets - 1;
        int exponent = 0;
        const double mantissa = std::frexp (ms, &exponent);  // ms = mantissa 2^exponent, mantissa in [1/2, 1)
        const int bucket = (mantissa == 0.5 ? exponent - 1 : exponent) + 7;
        return bucket < 0 ? 0 : (bucket >= histogramBuckets ? histogramBuckets - 1 : bucket);
    }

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
        histogram[(size_t) bucketOf (ms)].fetch_add (1, std::memory_order_relaxed);
    }

    /** Any thread: every figure back to 0. */
    void clear() noexcept
    {
        averageMs.exchange (0.0);
        peakMs.exchange (0.0);
        loadPercent.exchange (0.0);
        blockCount.exchange (0);
        for (auto& bucket : histogram)
            bucket.store (0, std::memory_order_relaxed);
    }
};
