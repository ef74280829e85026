/*
 * Runs processBlock in a loop on a second thread while the test's own thread changes the same
 * processor through its controls. The audio thread refills a stereo sine, processes it, flags
 * non-finite output and counts blocks. The main thread waits for it to start, then cycles through
 * ten kinds of change, reading the meters each round. Atomics carry the start, stop and result
 * signals between them. The audio thread is joined before the editor and clips are cleaned up and
 * the results checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "processor/OrvantisAudioProcessor.h"
#include "support/SignalGenerators.h"

namespace
{
// The clip is a constant level on both channels, with its loudness filled in by hand instead of
// measured. The caller owns it until it is handed on.
std::unique_ptr<ReferenceClip> makeClip (int length, float value)
{
    auto clip = std::make_unique<ReferenceClip>();
    clip->buffer.setSize (2, length);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (clip->buffer.getWritePointer (ch), value, length);
    clip->loudnessLufs = -20.0f;
    return clip;
}

// Takes the value in the parameter's own units, since setValueNotifyingHost expects 0 to 1. The id
// must exist, because the pointer is used unchecked.
void setPlain (OrvantisAudioProcessor& p, const char* id, float v)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}
}

// The whole audio road on a real audio thread while the message thread does what the user does:
// opens and closes the editor, switches channel modes, moves parameters, auditions bands, loads
// and clears reference clips, listens to the ghost and resets the loudness meter.
TEST (ProcessorConcurrency, AudioRoadRunsWhileTheMessageThreadChangesEverything)
{
    OrvantisAudioProcessor p;
    // JUCE's prepareToPlay does not store the rate and block size itself; a host sets them with
    // this call first.
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    p.referenceSource = 1;

    std::atomic<bool> stop { false }, started { false }, nonFinite { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        orvantis::test::SineOscillator tone (0.1);
        started = true;
        while (! stop.load())
        {
            // processBlock overwrites the buffer with its output, so the input is written afresh
            // for each block. The right channel is half the left, which keeps their difference
            // from being silent.
            for (int i = 0; i < 512; ++i)
            {
                const float s = 0.25f * (float) tone.next();
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, 0.5f * s);
            }
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;
            blocks.fetch_add (1);
        }
    });

    // Without this wait, early rounds could pass before the audio thread exists and overlap with
    // nothing.
    while (! started.load())
        std::this_thread::yield();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Runs at least 100 rounds and goes on until 100 blocks are processed; the break below caps a
    // stalled run.
    for (int round = 0; round < 100 || blocks.load() < 100; ++round)
    {
        // Each group of ten rounds opens the editor at 0 and deletes it at 7, so the changes
        // between meet an open editor. Conditions on a larger modulus alternate between visits:
        // audition band 1 is on in round 3 and off in round 13.
        switch (round % 10)
        {
            case 0: editor.reset (p.createEditor()); break;
            case 1: p.setChannelMode (round % 4); break;
            case 2: setPlain (p, "gain", (float) (round % 13) - 6.0f); setPlain (p, "dryWet", (float) (round % 100)); break;
            case 3: p.setAuditionFilter1 (round % 20 < 10, 200.0f + (float) round, 2.0f); break;
            case 4: p.referencePlayer.setClip (makeClip (2000 + round, 0.1f)); break;
            case 5: p.listenToGhost = (round % 20 < 10); break;
            case 6: p.requestReset(); p.setAuditionFilter2 (true, 3000.0f, 4.0f, round % 3 == 0); break;
            case 7: editor.reset(); break;
            case 8: p.referencePlayer.freeRetired(); if (round % 30 == 8) p.referencePlayer.clear(); break;
            case 9: setPlain (p, "testSignalEnable", round % 40 < 20 ? 1.0f : 0.0f); break;
        }
        (void) p.getMomentaryLufs();
        (void) p.getPrimaryPeakDb();
        float history[64];
        (void) p.getShortTermHistory (history, 64);
        std::this_thread::yield();
        if (round > 200000)
            break;
    }

    // The thread uses locals by reference, so it must be joined before they go.
    stop = true;
    audio.join();
    editor.reset();
    p.referencePlayer.clear();
    p.referencePlayer.freeRetired();

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (blocks.load(), 0);
}
