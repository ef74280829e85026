/*
 * Feeds known block times to a fresh ProcessingLoadStats and reads back the smoothed averages, the
 * peak, the block count and the histogram. The expected values are closed formulas or worked out
 * by hand, so they pin the smoothing factor and the bucket edges as well as the general behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/ProcessingLoadStats.h"

TEST (ProcessingLoadStats, ConstantBlockTimeConvergesWithAHundredBlockTimeConstant)
{
    ProcessingLoadStats s;
    // 2 ms for a 480-sample block at 48 kHz (10 ms of audio) is a 20 % load.
    for (int i = 0; i < 100; ++i)
        s.update (2.0, 48000.0, 480);

    // Each update moves the average 1 % of the way to the new value, starting from zero.
    const double reached = 1.0 - std::pow (0.99, 100);  // about 63 % after one time constant
    EXPECT_NEAR (s.averageMs.load(), 2.0 * reached, 1e-9);
    EXPECT_NEAR (s.loadPercent.load(), 20.0 * reached, 1e-9);

    for (int i = 0; i < 2000; ++i)
        s.update (2.0, 48000.0, 480);

    EXPECT_NEAR (s.averageMs.load(), 2.0, 1e-6);
    EXPECT_NEAR (s.loadPercent.load(), 20.0, 1e-5);
    EXPECT_EQ (s.blockCount.load(), 2100);
    EXPECT_DOUBLE_EQ (s.peakMs.load(), 2.0);
}

TEST (ProcessingLoadStats, PeakKeepsTheLargestAndClearRestartsFromZero)
{
    ProcessingLoadStats s;
    s.update (1.0, 44100.0, 441);
    s.update (5.0, 44100.0, 441);
    s.update (2.0, 44100.0, 441);
    EXPECT_DOUBLE_EQ (s.peakMs.load(), 5.0);

    s.clear();
    EXPECT_EQ (s.blockCount.load(), 0);
    EXPECT_EQ (s.peakMs.load(), 0.0);

    s.update (3.0, 44100.0, 441);
    // The first block after clear() is smoothed from zero, not taken over whole: 1 % of 3 ms is
    // 0.03.
    EXPECT_DOUBLE_EQ (s.averageMs.load(), 0.03);
    EXPECT_DOUBLE_EQ (s.peakMs.load(), 3.0);
    EXPECT_EQ (s.blockCount.load(), 1);
}

TEST (ProcessingLoadStats, EachBlockTimeCountsInTheBucketThatHoldsIt)
{
    struct Case { double ms; int bucket; };
    // Bucket k ends at 2^k / 128 ms, that bound included: 0.25 ms is 32/128 and stays in bucket 5,
    // 0.26 goes to 6. Zero, negative and NaN times count in bucket 0.
    const Case cases[] = {
        { 0.0, 0 }, { -1.0, 0 }, { std::nan (""), 0 }, { 0.001, 0 }, { 1.0 / 128.0, 0 },
        { 0.0079, 1 }, { 0.25, 5 }, { 0.26, 6 }, { 1.0, 7 }, { 1.5, 8 }, { 10.67, 11 }, { 128.0, 14 },
        { 128.1, 15 }, { 1.0e9, 15 }, { HUGE_VAL, 15 },
    };

    for (const auto& c : cases)
    {
        ProcessingLoadStats s;
        s.update (c.ms, 48000.0, 512);
        for (int k = 0; k < ProcessingLoadStats::histogramBuckets; ++k)
            ASSERT_EQ (s.histogram[(size_t) k].load(), k == c.bucket ? 1u : 0u) << c.ms << " ms, bucket " << k;

        // The last bucket has no upper limit to compare with.
        if (c.bucket < ProcessingLoadStats::histogramBuckets - 1 && c.ms > 0.0)
        {
            EXPECT_LE (c.ms, ProcessingLoadStats::getBucketUpperMs (c.bucket)) << c.ms;
            if (c.bucket > 0)
            {
                EXPECT_GT (c.ms, ProcessingLoadStats::getBucketUpperMs (c.bucket - 1)) << c.ms;
            }
        }

        s.clear();
        for (const auto& bucket : s.histogram)
            EXPECT_EQ (bucket.load(), 0u) << "cleared";
    }
}
