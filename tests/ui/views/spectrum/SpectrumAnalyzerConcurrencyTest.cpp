#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "processor/AudioSinkList.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

// The analyser as the running program uses it: registered with a sink list that an audio thread
// delivers to, while the message thread ticks it and changes the FFT size (which resets its FIFOs
// under the sink list's lock).
TEST (SpectrumAnalyzerConcurrency, TicksAndSizeChangesWhileTheAudioThreadDelivers)
{
    AudioSinkList sinks;
    SpectrumAnalyzer analyzer;
    analyzer.setSize (800, 400);
    analyzer.setSinkLock (&sinks.getLock());
    analyzer.setSampleRate (48000.0);
    sinks.addAudioSink (&analyzer, 0);
    sinks.addGhostSink (&analyzer);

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
                phase = std::fmod (phase + 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0,
                                   2.0 * juce::MathConstants<double>::pi);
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

    const int orders[] = { 13, 8, 16, 11, 13 };
    for (int round = 0; round < 40 || blocks.load() < 200; ++round)
    {
        analyzer.timerCallback();
        if (round % 8 == 0)
            analyzer.setFftOrder (orders[(round / 8) % 5]);
        if (round > 100000)
            break;
    }

    stop = true;
    audio.join();
    sinks.removeAudioSink (&analyzer);
    sinks.removeGhostSink (&analyzer);

    EXPECT_GT (blocks.load(), 0);
}
