#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;

class EditorConcurrency : public EditorFixture
{
};

// The views come and go with the editor while the audio thread keeps delivering to the sinks:
// registration and removal must never let a block reach a view that is gone.
TEST_F (EditorConcurrency, OpeningAndClosingTheEditorWhileAudioRuns)
{
    setPlainParameter ("testSignalEnable", 1.0f);

    std::atomic<bool> stop { false }, nonFinite { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    nonFinite = true;
            ++blocks;
            // Paced like a device callback, so that the message thread is not starved of the lock.
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // Waits for blocks the audio thread delivers from now on, so that every cycle overlaps real
    // deliveries: a few cycles then cover what a hundred blind ones only might.
    const auto waitForBlocks = [&blocks]
    {
        const int from = blocks.load();
        while (blocks.load() < from + 2)
            std::this_thread::yield();
    };

    for (int cycle = 0; cycle < 6; ++cycle)
    {
        auto& e = openEditor();
        waitForBlocks();
        e.getAnalyzer().timerCallback();
        e.pollState();
        if (cycle % 3 == 0)
            e.showCalibration();
        waitForBlocks();
        closeEditor();
        waitForBlocks();
        orvantis::test::dispatchPendingMessages();
    }

    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_FALSE (nonFinite.load());
    EXPECT_EQ (processor.getNumAudioSinks(), 0);
    EXPECT_EQ (processor.getNumGhostSinks(), 0);
}
}

namespace
{
using orvantis::test::EditorFixture;

class EditorSinkLockConcurrency : public EditorFixture
{
};

// A view whose FIFOs are reset while a delivery is under way could see a write index from before
// the reset. A probe on another thread holds the processor's sink lock as a delivery would; each
// FIFO reset the editor's views make must wait until the probe lets go.
TEST_F (EditorSinkLockConcurrency, FifoResetsWaitForTheProcessorsSinkLock)
{
    auto& e = openEditor();

    struct Case
    {
        const char* name;
        std::function<void()> reset;
    };
    const Case cases[] {
        { "analyser FFT size", [&] { e.getAnalyzer().setFftOrder (11); } },
        { "waterfall FFT size", [&] { e.getWaterfall().setFftOrder (e.getWaterfall().getFftOrder() == 11 ? 12 : 11); } },
    };

    for (const auto& c : cases)
    {
        std::atomic<bool> held { false }, released { false };
        std::thread probe ([&]
        {
            const juce::SpinLock::ScopedLockType lock (processor.getSinkLock());
            held = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            released = true;
        });

        while (! held)
            std::this_thread::yield();

        c.reset();
        EXPECT_TRUE (released.load()) << c.name << ": the reset did not wait for the lock";
        probe.join();
    }
}
}

namespace
{
using orvantis::test::EditorFixture;

class EditorViewsConcurrency : public EditorFixture
{
};

// The analyser and the waterfall as the editor wires them: the processor delivers the test tone
// from a real audio thread while the message thread ticks both views and changes their FFT sizes,
// which resets their FIFOs under the processor's sink lock.
TEST_F (EditorViewsConcurrency, SizeChangesWhileTheAudioThreadDelivers)
{
    setPlainParameter ("testSignalEnable", 1.0f);
    auto& e = openEditor();
    auto& analyser = e.getAnalyzer();
    auto& waterfall = e.getWaterfall();
    waterfall.setVisible (true);

    std::atomic<bool> stop { false }, started { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        started = true;
        while (! stop.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    while (! started.load())
        std::this_thread::yield();

    const int analyserOrders[] = { 13, 8, 16, 11, 13 };
    const int waterfallOrders[] = { 13, 11, 12, 13, 11 };
    for (int round = 0; (round < 60 || blocks.load() < 300) && round < 100000; ++round)
    {
        analyser.timerCallback();
        waterfall.timerCallback();
        if (round % 8 == 0)
            analyser.setFftOrder (analyserOrders[(round / 8) % 5]);
        if (round % 6 == 0)
            waterfall.setFftOrder (waterfallOrders[(round / 6) % 5]);
        if (round % 10 == 0)
            waterfall.setReassignment (round % 20 == 0);
    }

    stop = true;
    audio.join();

    // After the last reset the rings are whole again: what arrives now is drained in order.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_LT (waterfall.getLiveFifo().getNumReady(), WaterfallView::fifoCapacity);
    juce::AudioBuffer<float> block (2, 8192);
    block.clear();
    waterfall.pushSamples (block);
    waterfall.timerCallback();
    EXPECT_EQ (waterfall.getLiveFifo().getNumReady(), 0);
}
}
