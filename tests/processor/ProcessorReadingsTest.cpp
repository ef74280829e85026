// The processor's meter faces report what its DSP chain measures.

#include <gtest/gtest.h>

#include <cmath>

#include "processor/OrvantisAudioProcessor.h"
#include "support/SignalGenerators.h"

namespace
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;

    /** Runs blocks of a 1 kHz sine, amplitude 0.1 (-20 dBFS), the same on both channels. */
    void runSine (OrvantisAudioProcessor& p, int blocks, int64_t& position)
    {
        // One buffer serves all blocks, since both channels are rewritten before each call.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The position belongs to the caller and keeps counting across calls, so the sine
                // continues without a jump in phase.
                const float x = orvantis::test::sineSample (1000.0, fs, (double) position++, 0.1f);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            p.processBlock (buffer, midi);
        }
    }
}

TEST (ProcessorReadings, ReportTheChainsPeaksAndLoudness)
{
    OrvantisAudioProcessor p;
    p.prepareToPlay (fs, blockSize);
    p.parameters.getParameter ("gain")->setValueNotifyingHost (p.parameters.getParameter ("gain")->convertTo0to1 (-6.0f));

    int64_t position = 0;
    // 4 s at 48 kHz is 192000 samples, exactly 375 blocks of 512.
    runSine (p, (int) (4.0 * fs / blockSize), position);

    // Peaks are taken before the gain, loudness after it.
    EXPECT_NEAR (p.getPrimaryPeakDb(), -20.0f, 0.05f);
    // Both channels carry the same samples, and -100 is the reading expected for the silent second
    // signal.
    EXPECT_FLOAT_EQ (p.getSecondaryPeakDb(), -100.0f);
    // Each channel has a mean square of 0.1² / 2 = 0.005. The two add up to 0.01, or -20 dB, and
    // the -6 dB gain brings that to -26.
    EXPECT_NEAR (p.getMomentaryLufs(), -26.0f, 0.1f);
    EXPECT_NEAR (p.getShortTermLufs(), -26.0f, 0.1f);
    EXPECT_NEAR (p.getIntegratedLufs(), -26.0f, 0.1f);
    EXPECT_NEAR (p.getPeakDb(), -26.0f, 0.05f);
    EXPECT_NEAR (p.getHeadroomDb(), 26.0f, 0.05f);
    EXPECT_LT (p.getDcOffsetDb(), -80.0f);

    float history[100];
    // One entry per 100 ms, or 4800 samples: 375 * 512 / 4800 = 40.
    EXPECT_EQ (p.getShortTermHistory (history, 100), (int) (4.0 * fs / blockSize) * blockSize / 4800);

    p.requestReset();
    runSine (p, 10, position);   // 5120 samples: one more 100 ms block
    EXPECT_EQ (p.getShortTermHistory (history, 100), 1);
    // Integrated loudness needs a full 400 ms block, 19200 samples, and only 5120 have come since
    // the reset. The momentary reading below still shows the tone, so the reset does not empty its
    // window.
    EXPECT_FLOAT_EQ (p.getIntegratedLufs(), -100.0f);
    EXPECT_NEAR (p.getMomentaryLufs(), -26.0f, 0.1f);
}
