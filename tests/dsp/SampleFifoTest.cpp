#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include "dsp/SampleFifo.h"
#include "processor/AudioSinkList.h"

namespace
{
    std::vector<float> ramp (int count, float start = 1.0f)
    {
        std::vector<float> v ((size_t) count);
        std::iota (v.begin(), v.end(), start);
        return v;
    }

    // The history read cyclically from its oldest sample, as the analysis sees it.
    std::vector<float> historyInOrder (const SampleFifo& fifo, int channel)
    {
        const auto& h = fifo.getHistory (channel);
        std::vector<float> out;
        for (int i = 0; i < fifo.getHistorySize(); ++i)
            out.push_back (h[(size_t) ((fifo.getHistoryWritePos() + i) % fifo.getHistorySize())]);
        return out;
    }

    std::vector<float> newest (const SampleFifo& fifo, int channel, int count)
    {
        auto all = historyInOrder (fifo, channel);
        return { all.end() - count, all.end() };
    }
}

TEST (SampleFifo, OneSlotStaysEmptyAndAFullBlockKeepsItsHead)
{
    SampleFifo fifo (8, 8);
    const auto left = ramp (10), right = ramp (10, 101.0f);

    fifo.push (left.data(), right.data(), 10);
    EXPECT_EQ (fifo.getNumReady(), 7);

    fifo.push (left.data(), right.data(), 1);  // full: nothing already queued is overwritten
    EXPECT_EQ (fifo.getNumReady(), 7);

    EXPECT_EQ (fifo.drainToHistory(), 7);
    EXPECT_EQ (newest (fifo, 0, 7), std::vector<float> (left.begin(), left.begin() + 7));
    EXPECT_EQ (newest (fifo, 1, 7), std::vector<float> (right.begin(), right.begin() + 7));
    EXPECT_EQ (fifo.getNumReady(), 0);
}

TEST (SampleFifo, APushThatWrapsDrainsBackInOrder)
{
    SampleFifo fifo (8, 16);
    const auto first = ramp (6), second = ramp (5, 7.0f);

    fifo.push (first.data(), first.data(), 6);
    ASSERT_EQ (fifo.drainToHistory(), 6);
    fifo.push (second.data(), second.data(), 5);  // positions 6, 7, then 0, 1, 2
    ASSERT_EQ (fifo.drainToHistory(), 5);

    EXPECT_EQ (newest (fifo, 0, 11), ramp (11));
    EXPECT_EQ (newest (fifo, 1, 11), ramp (11));
}

TEST (SampleFifo, MonoBufferArrivesOnBothChannels)
{
    SampleFifo fifo (64, 4);
    juce::AudioBuffer<float> mono (1, 4);
    for (int i = 0; i < 4; ++i)
        mono.setSample (0, i, 0.25f * (float) (i + 1));

    fifo.pushBuffer (mono);
    ASSERT_EQ (fifo.drainToHistory(), 4);
    EXPECT_EQ (historyInOrder (fifo, 0), (std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f }));
    EXPECT_EQ (historyInOrder (fifo, 1), historyInOrder (fifo, 0));
}

TEST (SampleFifo, EmptyOrChannellessBuffersAndNullPointersAreIgnored)
{
    SampleFifo fifo (16, 4);
    const float x[3] = { 1.0f, 2.0f, 3.0f };

    fifo.pushBuffer (juce::AudioBuffer<float>());
    fifo.pushBuffer (juce::AudioBuffer<float> (2, 0));
    fifo.push (nullptr, x, 3);
    fifo.push (x, nullptr, 3);
    fifo.push (x, x, 0);
    fifo.push (x, x, -4);
    EXPECT_EQ (fifo.getNumReady(), 0);

    fifo.discardPending();  // on an empty FIFO: nothing changes
    fifo.push (x, x, 3);
    EXPECT_EQ (fifo.drainToHistory(), 3);
    EXPECT_EQ (newest (fifo, 0, 3), (std::vector<float> { 1.0f, 2.0f, 3.0f }));
}

TEST (SampleFifo, WithoutHistoryADrainDiscardsAndReturnsZero)
{
    SampleFifo fifo (16, 0);
    const auto x = ramp (5);
    fifo.push (x.data(), x.data(), 5);

    EXPECT_EQ (fifo.drainToHistory(), 0);
    EXPECT_EQ (fifo.getNumReady(), 0);
}

TEST (SampleFifo, NewHistoryReadsZerosUntilFilled)
{
    SampleFifo fifo (32, 4);
    const auto x = ramp (6);
    fifo.push (x.data(), x.data(), 6);
    fifo.drainToHistory();

    fifo.setHistorySize (8);
    EXPECT_EQ (historyInOrder (fifo, 0), std::vector<float> (8, 0.0f));

    fifo.push (x.data(), x.data(), 5);
    fifo.drainToHistory();
    EXPECT_EQ (historyInOrder (fifo, 0), (std::vector<float> { 0, 0, 0, 1, 2, 3, 4, 5 }));

    fifo.push (x.data(), x.data(), 6);
    fifo.drainToHistory();  // the oldest samples leave first
    EXPECT_EQ (historyInOrder (fifo, 1), (std::vector<float> { 4, 5, 1, 2, 3, 4, 5, 6 }));
}

TEST (SampleFifo, DiscardDropsWhatWaits)
{
    SampleFifo fifo (16, 8);
    const auto x = ramp (9);
    fifo.push (x.data(), x.data(), 9);
    fifo.discardPending();
    EXPECT_EQ (fifo.getNumReady(), 0);
    EXPECT_EQ (fifo.drainToHistory(), 0);
    EXPECT_EQ (historyInOrder (fifo, 0), std::vector<float> (8, 0.0f));
}

TEST (SampleFifo, ResetEmptiesAndLimitsTheWorkingLengthToTheBuiltOne)
{
    SampleFifo fifo (16, 32);
    const auto x = ramp (20);

    fifo.push (x.data(), x.data(), 9);
    fifo.reset (8);
    EXPECT_EQ (fifo.getNumReady(), 0);
    EXPECT_EQ (fifo.getCapacity(), 8);
    fifo.push (x.data(), x.data(), 20);
    EXPECT_EQ (fifo.getNumReady(), 7);

    fifo.reset (1000);  // the rings are never resized
    EXPECT_EQ (fifo.getCapacity(), 16);
    fifo.push (x.data(), x.data(), 20);
    EXPECT_EQ (fifo.getNumReady(), 15);

    fifo.reset (0);  // a ring of one slot holds nothing, but never divides by zero
    fifo.push (x.data(), x.data(), 3);
    EXPECT_EQ (fifo.getNumReady(), 0);
    EXPECT_EQ (fifo.drainToHistory(), 0);
}

//==============================================================================
// Threaded stress tests; the suite names carry "Concurrency" so the ThreadSanitizer stage runs them.
namespace
{
    // Checks that what arrives is a counter ramp with gaps only: strictly rising, the same on both
    // channels (nothing torn or duplicated).
    struct RampChecker
    {
        float last = 0.0f;
        long received = 0;
        bool ok = true;

        void check (const SampleFifo& fifo, int moved)
        {
            const auto& h0 = fifo.getHistory (0);
            const auto& h1 = fifo.getHistory (1);
            const int size = fifo.getHistorySize();
            for (int i = moved; i > 0; --i)
            {
                const auto index = (size_t) ((fifo.getHistoryWritePos() - i + size) % size);
                ok = ok && h0[index] > last && h0[index] == h1[index];
                last = h0[index];
            }
            received += moved;
        }
    };

    struct FifoSink : IAudioDataSink
    {
        explicit FifoSink (SampleFifo& f) : fifo (f) {}
        void pushSamples (const juce::AudioBuffer<float>& block) override { fifo.pushBuffer (block); }
        void setSampleRate (double) override {}
        void setTransportInfo (double, bool, double, double) override {}
        SampleFifo& fifo;
    };

// The consumer runs until it has seen enough samples (or a few seconds passed), so that the two
// threads really overlap however the scheduler treats them.
void consumeUntilEnough (SampleFifo& fifo, RampChecker& checker, std::atomic<bool>& stop,
                         const std::function<void (int)>& afterEachDrain = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    for (int round = 0; checker.received < 200000 && std::chrono::steady_clock::now() < deadline; ++round)
    {
        checker.check (fifo, fifo.drainToHistory());
        if (afterEachDrain)
            afterEachDrain (round);
    }
    stop = true;
}

// Fills a block with the next counter values; the counter stays exact in single precision
// because the producer only writes while there is room.
void fillRamp (float* block, int count, float& counter)
{
    for (int i = 0; i < count; ++i)
        block[i] = counter++;
}
}

TEST (SampleFifoConcurrency, ACounterRampArrivesRisingWithGapsOnly)
{
    constexpr int capacity = 512;
    SampleFifo fifo (capacity, capacity);
    std::atomic<bool> stop { false };

    std::thread producer ([&]
    {
        float block[97];
        float counter = 1.0f;
        while (! stop.load())
        {
            if (fifo.getNumReady() > capacity - 40)  // room for part of a block: its tail is dropped
            {
                std::this_thread::yield();
                continue;
            }
            fillRamp (block, 97, counter);
            fifo.push (block, block, 97);
        }
    });

    RampChecker checker;
    consumeUntilEnough (fifo, checker, stop);
    producer.join();
    checker.check (fifo, fifo.drainToHistory());

    EXPECT_TRUE (checker.ok);
    EXPECT_GT (checker.received, 0);
}

TEST (SampleFifoConcurrency, ResetUnderTheSinkLockWhileTheAudioThreadDelivers)
{
    constexpr int capacity = 1024;
    SampleFifo fifo (capacity, capacity);
    FifoSink sink (fifo);
    AudioSinkList sinks;
    sinks.addAudioSink (&sink, SinkKind::dryInput);
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 64);
        float counter = 1.0f;
        while (! stop.load())
        {
            if (fifo.getNumReady() > fifo.getCapacity() / 2)
            {
                std::this_thread::yield();
                continue;
            }
            // A refused delivery is a skipped block, as on a real audio thread: the ramp moves on
            // only for what was delivered, so it never runs past where a float stops counting
            // however long the consumer holds the lock.
            float next = counter;
            fillRamp (block.getWritePointer (0), 64, next);
            block.copyFrom (1, 0, block, 0, 0, 64);

            if (sinks.tryPushSamples (block))
                counter = next;
            else
                std::this_thread::yield();
        }
    });

    RampChecker checker;
    consumeUntilEnough (fifo, checker, stop, [&] (int round)
    {
        if (round % 16 == 15)
        {
            const juce::SpinLock::ScopedLockType lock (sinks.getLock());
            fifo.reset (round % 32 == 31 ? capacity : capacity / 2);
        }
    });
    audio.join();

    EXPECT_TRUE (checker.ok);
    EXPECT_GT (checker.received, 0);
}
