#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "MeterTestSupport.h"
#include "processor/AudioSinkList.h"
#include "ui/views/meters/LufsMeterPanel.h"
#include "ui/views/meters/StereoMeteringPanel.h"

using namespace orvantis::test;

// Both panels as the running program uses them: registered with a sink list that an audio thread
// delivers to, while the message thread ticks them, switches the goniometer and resizes.
TEST (MetersConcurrency, TicksWhileTheAudioThreadDelivers)
{
    AudioSinkList sinks;
    FakeLufsSource source;
    LufsMeterPanel lufs (source);
    StereoMeteringPanel stereo;
    lufs.stopTimer();
    stereo.stopTimer();
    lufs.setSize (300, 600);
    stereo.setVisible (true);
    stereo.setSize (180, 600);
    stereo.setSampleRate (48000.0);
    sinks.addAudioSink (&lufs, SinkKind::dryInput);
    sinks.addAudioSink (&stereo, SinkKind::mixedOutput);

    std::atomic<bool> stop { false }, started { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 512);
        auto signal = musicLikeNoise();
        juce::int64 index = 0;
        started = true;
        while (! stop.load())
        {
            for (int i = 0; i < block.getNumSamples(); ++i, ++index)
            {
                const auto s = signal (index, 48000.0);
                block.setSample (0, i, s.first);
                block.setSample (1, i, s.second);
            }
            sinks.tryPushSamples (block);
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    while (! started.load())
        std::this_thread::yield();

    // The correlation moves a fixed step per tick that brought samples, so the wait counts those
    // ticks, not rounds: under load the audio thread can deliver its blocks in a few bursts.
    int ticksWithSamples = 0;
    for (int round = 0; ticksWithSamples < 60 || blocks.load() < 300; ++round)
    {
        if (stereo.getLiveFifo().getNumReady() > 0)
            ++ticksWithSamples;
        else
            std::this_thread::yield();

        lufs.timerCallback();
        stereo.timerCallback();
        if (round % 10 == 0)
            stereo.setGoniometerMode (goniometerModeFromInt ((round / 10) % 2));
        if (round % 25 == 0)
            stereo.setSize (160 + round % 160, 600);
    }

    stop = true;
    audio.join();

    // How many ticks saw new samples above depends on the scheduler, and the reading is smoothed
    // per tick: a known run of blocks, each ticked, gives it time to settle before it is checked.
    {
        juce::AudioBuffer<float> block (2, 512);
        auto signal = musicLikeNoise();
        juce::int64 index = 0;
        for (int n = 0; n < 30; ++n)
        {
            for (int i = 0; i < block.getNumSamples(); ++i, ++index)
            {
                const auto s = signal (index, 48000.0);
                block.setSample (0, i, s.first);
                block.setSample (1, i, s.second);
            }
            sinks.tryPushSamples (block);
            stereo.timerCallback();
        }
    }
    sinks.removeAudioSink (&lufs);
    sinks.removeAudioSink (&stereo);

    EXPECT_TRUE (std::isfinite (stereo.getCorrelation()));
    EXPECT_GT (stereo.getCorrelation(), 0.3f) << "mostly mid";
}
