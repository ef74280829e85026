#include <atomic>
#include <chrono>
#include <cmath>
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
        e.timerCallback();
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
