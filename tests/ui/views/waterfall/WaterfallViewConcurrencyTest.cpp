/*
 * Checks that changing the FFT size, which resets the sample FIFOs, waits while another thread
 * holds the sink lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "processor/AudioSinkList.h"
#include "ui/views/waterfall/WaterfallView.h"

TEST (WaterfallViewConcurrency, FifoResetWaitsForTheSinkLock)
{
    WaterfallView view;
    view.stopTimer();
    juce::SpinLock sinkLock;
    view.setSinkLock (&sinkLock);

    std::atomic<bool> held { false }, released { false };
    std::thread audio ([&]
    {
        const juce::SpinLock::ScopedLockType lock (sinkLock);
        held = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (30));
        // Set while the lock is still held, so reading false after setFftOrder would mean it had
        // not waited.
        released = true;
    });

    while (! held)
        std::this_thread::yield();

    view.setFftOrder (11);  // must wait until the "delivery" has let go of the lock
    EXPECT_TRUE (released.load());
    audio.join();
    EXPECT_EQ (view.getFftSize(), 2048);
}
