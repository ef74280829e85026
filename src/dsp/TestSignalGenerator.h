#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Paul Kellet's refined pink-noise filter: white noise in, pink (-3 dB per octave) out. */
struct PinkNoiseFilter
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f, b5 = 0.0f, b6 = 0.0f;

    float process (float white) noexcept;
};

/** The calibration signal that replaces the input while the test signal is on: a sine, a linear
    sweep, white or pink noise, or silence, at a level in dBFS, with a DC offset and one of six
    stereo layouts. The noise generators are seeded once, so every run of the program produces
    the same sequence sample for sample.

    Audio thread only, apart from prepare and reset, which run while no block is processed. */
class TestSignalGenerator
{
public:
    enum SignalType { sine = 0, sweep, whiteNoise, pinkNoise, silence };
    enum StereoMode { mono = 0, antiPhase, leftOnly, rightOnly, decorrelated, quadrature };

    static constexpr float defaultFrequencyHz = 1000.0f;
    static constexpr float defaultLevelDb = -18.0f;
    static constexpr float defaultSweepSecondsPerDecade = 10.0f;
    static constexpr float defaultDcOffsetPercent = 0.0f;

    /** Non-positive rates fall back to 44.1 kHz; then reset. */
    void prepare (double sampleRate);
    /** Restarts the phases and the sweep, gives the second oscillator a new random start phase
        and clears the pink filters. The noise generators are not re-seeded. */
    void reset();

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    /** Types outside 0..4 play silence. */
    void setSignalType (int type) noexcept { signalType = type; }
    /** Modes above 5 (or below 0) play silence on both channels. */
    void setStereoMode (int mode) noexcept { stereoMode = mode; }
    /** The setters below take the parameter's default for a non-finite value; the range limits
        are applied per block. */
    void setFrequency (float hz) noexcept;
    void setLevelDb (float dB) noexcept;
    void setSweepRate (float secondsPerDecade) noexcept;
    void setDcOffset (float percent) noexcept;

    /** Writes numSamples (at most the buffer's length) into channels 0 and 1 and clears the
        others; does nothing while disabled. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    bool isEnabled() const noexcept { return enabled; }
    int getSignalType() const noexcept { return signalType; }
    int getStereoMode() const noexcept { return stereoMode; }
    float getFrequency() const noexcept { return frequencyHz; }
    float getLevelDb() const noexcept { return levelDb; }
    float getSweepRate() const noexcept { return sweepSecondsPerDecade; }
    float getDcOffset() const noexcept { return dcOffsetPercent; }
    double getSampleRate() const noexcept { return sampleRate; }
    /** The main oscillator's phase in radians, always within one turn. */
    double getPhase() const noexcept { return phase; }
    /** The sweep's current frequency in hertz. */
    double getSweepFrequency() const noexcept { return sweepFrequency; }

private:
    bool enabled = false;
    int signalType = sine;
    int stereoMode = mono;
    float frequencyHz = defaultFrequencyHz;
    float levelDb = defaultLevelDb;
    float sweepSecondsPerDecade = defaultSweepSecondsPerDecade;
    float dcOffsetPercent = defaultDcOffsetPercent;
    double sampleRate = 44100.0;
    double phase = 0.0;
    double phase2 = 0.0;
    double sweepFrequency = 20.0;
    juce::Random random1 { 0x12345679 }, random2 { 0x7abcdef1 }, random3 { 0x5eed1ce5 };
    PinkNoiseFilter pink1, pink2;
};
