/*
 * Runs one writer thread against a reader that ticks and repaints the same view, then stops the
 * writer and checks that the traces are filled and finite. The exact picture depends on thread
 * timing, so only properties that hold for every interleaving are tested.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "processor/AudioSinkList.h"
#include "support/SignalGenerators.h"
#include "ui/views/scope/OscilloscopeView.h"

// The oscilloscope as the running program uses it: registered with a sink list that an audio
// thread delivers blocks, ghost blocks and the host transport to, while the message thread ticks
// it, paints it and switches its timebase.
TEST (OscilloscopeConcurrency, TicksAndTimebaseChangesWhileTheAudioThreadDelivers)
{
    // Declared before the view, so the list is destroyed after it; the view is taken out of the
    // list by hand at the end.
    AudioSinkList sinks;
    OscilloscopeView view;
    view.stopTimer();
    view.setVisible (true);
    view.setSize (600, 300);
    view.setGhostSourceAvailable (true);
    view.setGhostVisible (true);
    view.setSpectralColoring (true);
    sinks.addAudioSink (&view, SinkKind::dryInput);
    sinks.addGhostSink (&view);
    sinks.broadcastSampleRate (48000.0);

    std::atomic<bool> stop { false }, started { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 512);
        orvantis::test::SineOscillator tone (orvantis::test::radiansPerSample (440.0, 48000.0));
        double ppq = 0.0;
        started = true;
        while (! stop.load())
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const float s = 0.5f * (float) tone.next();
                block.setSample (0, i, s);
                block.setSample (1, i, -s);
            }
            // At 48 kHz and 120 beats per minute a quarter note is 24000 samples, so a block of
            // 512 advances it by about 0.0213.
            ppq += 512.0 / 24000.0;
            sinks.tryPushSamples (block);
            sinks.tryPushTransportInfo (ppq, true, (blocks.load() / 50) % 2 == 0 ? 0.0 : 1.0, 0.5);
            sinks.tryPushGhostSamples (block, true);
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    while (! started.load())
        std::this_thread::yield();

    juce::Image image (juce::Image::ARGB, 600, 300, true);
    // Ends once both 40 rounds and 200 blocks are done; the cap below stops a run whose audio
    // thread makes no progress.
    for (int round = 0; round < 40 || blocks.load() < 200; ++round)
    {
        view.timerCallback();
        if (round % 20 == 0)
        {
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
        }
        if (round % 13 == 0)
            view.setSyncMode ((round / 13) % 2);
        if (round % 9 == 0)
            view.setTimeDivision ((round / 9) % 5);  // up to a bar: long windows only slow the run
        if (round > 100000)
            break;
    }

    stop = true;
    // The join must come before the sinks are removed and the traces read, as the audio thread
    // uses both until then.
    audio.join();
    sinks.removeAudioSink (&view);
    sinks.removeGhostSink (&view);

    const auto& t = view.getTraces();
    EXPECT_GT (t.traceLength, 0);
    for (size_t p = 0; p < (size_t) t.traceLength; p += 97)
        ASSERT_TRUE (std::isfinite (t.primaryTrace[p]) && std::isfinite (t.ghostSecondaryTrace[p])) << p;
}
