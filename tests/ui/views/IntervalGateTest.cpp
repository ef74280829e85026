#include <gtest/gtest.h>

#include <algorithm>

#include "ui/views/IntervalGate.h"

namespace
{
struct Pacing
{
    double callEveryMs;
    double intervalMs;
    double earlyAllowanceMs;
    int expectedPerSecond;
    double shortestGapMs;
    double longestGapMs;
};

class IntervalGatePacing : public ::testing::TestWithParam<Pacing> {};

TEST_P (IntervalGatePacing, DueCallsAverageOnePerIntervalWithoutBursts)
{
    const auto p = GetParam();
    IntervalGate gate;
    int due = 0;
    double lastDue = -1.0, shortest = 1.0e9, longest = 0.0;

    // Ten seconds of calls, with a little jitter as a real refresh has.
    for (int i = 0; i * p.callEveryMs < 10000.0; ++i)
    {
        const double now = i * p.callEveryMs + ((i % 3) - 1) * 0.3;
        if (! gate.isDue (now, p.intervalMs, p.earlyAllowanceMs))
            continue;

        ++due;
        if (lastDue >= 0.0)
        {
            shortest = std::min (shortest, now - lastDue);
            longest = std::max (longest, now - lastDue);
        }
        lastDue = now;
    }

    EXPECT_NEAR (due / 10.0, p.expectedPerSecond, 0.5);
    EXPECT_GE (shortest, p.shortestGapMs);
    EXPECT_LE (longest, p.longestGapMs);
}

// Frames of 16 ms from refreshes of 60, 100 and 144 Hz, and the background animation's 25 and
// 2 ticks a second from those frames.
INSTANTIATE_TEST_SUITE_P (RefreshesAndFrames, IntervalGatePacing,
                          ::testing::Values (Pacing { 1000.0 / 60.0, 16.0, 2.0, 60, 16.0, 17.5 },
                                             Pacing { 10.0, 16.0, 2.0, 62, 9.0, 21.0 },
                                             Pacing { 1000.0 / 144.0, 16.0, 2.0, 62, 13.0, 21.5 },
                                             Pacing { 16.0, 40.0, 8.0, 25, 31.0, 49.0 },
                                             Pacing { 16.0, 500.0, 8.0, 2, 480.0, 520.0 }));

TEST (IntervalGate, AStallCatchesUpByOneCallAtMostNotByABurst)
{
    IntervalGate gate;
    double now = 0.0;
    ASSERT_TRUE (gate.isDue (now, 16.0, 2.0));  // the first call always is

    now += 500.0;  // the message thread was busy for half a second
    EXPECT_TRUE (gate.isDue (now, 16.0, 2.0));

    // 160 ms of calls every 4 ms: ten frames, plus one to make up for the stall.
    int due = 0;
    for (int i = 1; i <= 40; ++i)
        due += gate.isDue (now + i * 4.0, 16.0, 2.0) ? 1 : 0;
    EXPECT_LE (due, 11);
    EXPECT_GE (due, 10);

    gate.reset();
    EXPECT_TRUE (gate.isDue (now + 161.0, 16.0, 2.0));
}
} // namespace
