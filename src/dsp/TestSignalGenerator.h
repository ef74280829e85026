#pragma once

// PLACEHOLDER: writes silence, until the test-signal generator is built.

#include <juce_audio_basics/juce_audio_basics.h>

class TestSignalGenerator
{
public:
    void prepare (double newSampleRate) { sampleRate = newSampleRate; }
    void reset() {}

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }
    void setSignalType (int type) noexcept { signalType = type; }
    void setStereoMode (int mode) noexcept { stereoMode = mode; }
    void setFrequency (float hz) noexcept { frequencyHz = hz; }
    void setLevelDb (float dB) noexcept { levelDb = dB; }
    void setSweepRate (float secondsPerDecade) noexcept { sweepSecondsPerDecade = secondsPerDecade; }
    void setDcOffset (float percent) noexcept { dcOffsetPercent = percent; }

    /** Audio thread: writes the signal into channels 0 and 1 and clears the others. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, numSamples);
    }

    int signalType = 0, stereoMode = 0;
    float frequencyHz = 1000.0f, levelDb = -18.0f, sweepSecondsPerDecade = 10.0f, dcOffsetPercent = 0.0f;

private:
    bool enabled = false;
    double sampleRate = 44100.0;
};
