#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "processor/AudioSinkList.h"
#include "ui/views/waterfall/WaterfallView.h"

// The waterfall as the running program uses it: registered with a sink list that a real audio
// thread delivers to, while the message thread ticks it and changes the FFT size, which resets
// both FIFOs under the sink list's lock.
TEST (WaterfallViewConcurrency, SizeChangesWhileTheAudioThreadDelivers)
{
    AudioSinkList sinks;
    WaterfallView view;
    view.stopTimer();
    view.setVisible (true);
    view.setSize (600, 300);
    view.setSinkLock (&sinks.getLock());
    view.setSampleRate (48000.0);
    view.setGhostSourceAvailable (true);
    view.setGhostVisible (true);
    sinks.addAudioSink (&view, 0);
    sinks.addGhostSink (&view);

    std::atomic<bool> stop { false }, started { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 512);
        double phase = 0.0;
        started = true;
        while (! stop.load())
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const float s = 0.5f * (float) std::sin (phase);
                phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 1000.0 / 48000.0, juce::MathConstants<double>::twoPi);
                block.setSample (0, i, s);
                block.setSample (1, i, -s);
            }
            sinks.tryPushSamples (block);
            sinks.tryPushGhostSamples (block, true);
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    while (! started.load())
        std::this_thread::yield();

    const int orders[] = { 13, 11, 12, 13, 11 };
    for (int round = 0; (round < 60 || blocks.load() < 300) && round < 100000; ++round)
    {
        view.timerCallback();
        if (round % 6 == 0)
            view.setFftOrder (orders[(round / 6) % 5]);
        if (round % 10 == 0)
            view.setReassignment (round % 20 == 0);
    }

    stop = true;
    audio.join();
    sinks.removeAudioSink (&view);
    sinks.removeGhostSink (&view);

    // After the last reset the rings are whole again: what arrives now is drained in order.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_LT (view.getLiveFifo().getNumReady(), WaterfallView::fifoCapacity);
    juce::AudioBuffer<float> block (2, 8192);
    block.clear();
    view.pushSamples (block);
    view.timerCallback();
    EXPECT_EQ (view.getLiveFifo().getNumReady(), 0);
}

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
        released = true;
    });

    while (! held)
        std::this_thread::yield();

    view.setFftOrder (11);  // must wait until the "delivery" has let go of the lock
    EXPECT_TRUE (released.load());
    audio.join();
    EXPECT_EQ (view.getFftSize(), 2048);
}
