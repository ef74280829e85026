#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "processor/AudioSinkList.h"

namespace
{
/** Counts deliveries; checks that it is never called after it was removed and the remove returned. */
struct CountingSink : IAudioDataSink, IGhostDataSink
{
    void pushSamples (const juce::AudioBuffer<float>&) override { check(); pushes.fetch_add (1, std::memory_order_relaxed); }
    void setSampleRate (double) override {}
    void setTransportInfo (double, bool, double, double) override { check(); }
    void pushGhostSamples (const juce::AudioBuffer<float>&) override { check(); }
    void check() { if (! registered.load (std::memory_order_relaxed)) lateCalls.fetch_add (1); }

    std::atomic<int> pushes { 0 }, lateCalls { 0 };
    std::atomic<bool> registered { false };
};
}

TEST (AudioSinkListConcurrency, AudioThreadNeverSeesASinkAfterItsRemovalReturned)
{
    AudioSinkList list;
    CountingSink sink;
    std::atomic<bool> stop { false };
    std::atomic<int> skipped { 0 }, delivered { 0 };
    std::atomic<bool> started { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        started = true;
        while (! stop.load())
        {
            (list.tryPushSamples (block) ? delivered : skipped).fetch_add (1);
            list.tryPushTransportInfo (0.0, false, 0.0, 0.0);
            list.tryPushGhostSamples (block, true);
        }
    });

    while (! started.load())
        std::this_thread::yield();

    // Keep registering and removing until the audio thread has really run alongside many times.
    for (int i = 0; i < 2000 || (delivered.load() + skipped.load() < 2000 && i < 10000000); ++i)
    {
        sink.registered = true;
        list.addAudioSink (&sink, i % 2 == 0 ? SinkKind::dryInput : SinkKind::mixedOutput);
        list.addGhostSink (&sink);
        std::this_thread::yield();
        list.removeAudioSink (&sink);
        list.removeGhostSink (&sink);
        sink.registered = false;  // after the removal returned, no delivery may reach the sink
    }

    stop = true;
    audio.join();

    EXPECT_EQ (sink.lateCalls.load(), 0);
    EXPECT_GT (delivered.load() + skipped.load(), 0);
    EXPECT_EQ (list.getNumAudioSinks(), 0);
}
