#pragma once

#include <cmath>
#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/SignalGenerators.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

namespace orvantis::test
{
/** A continuous stereo test signal, generated block by block. */
class TestSignal
{
public:
    virtual ~TestSignal() = default;
    virtual void fill (juce::AudioBuffer<float>& block) = 0;
};

/** A sine on both channels (identical, so the mid carries it and the side is silent). */
class SineSignal : public TestSignal
{
public:
    SineSignal (double frequencyHz, double sampleRate, float amplitude)
        : oscillator (radiansPerSample (frequencyHz, sampleRate)), gain (amplitude) {}

    void fill (juce::AudioBuffer<float>& block) override
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const float v = gain * (float) oscillator.next();
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, v);
        }
    }

private:
    SineOscillator oscillator;
    float gain;
};

/** A constant on both channels. */
class DcSignal : public TestSignal
{
public:
    explicit DcSignal (float v) : value (v) {}
    void fill (juce::AudioBuffer<float>& block) override
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), value, block.getNumSamples());
    }
    float value;
};

/** Seeded pink noise (Paul Kellet's refined filter over white noise), the same on both channels. */
class PinkNoiseSignal : public TestSignal
{
public:
    explicit PinkNoiseSignal (float amplitude, juce::int64 seed = 1234) : gain (amplitude), noise (PinkNoise::Filter::refined, seed) {}

    void fill (juce::AudioBuffer<float>& block) override
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const float pink = noise.next();
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, pink * gain * 0.11f);
        }
    }

private:
    float gain;
    PinkNoise noise;
};

/** An analyser laid out at a size, fed with synthetic audio through its sinks and driven tick by
    tick through its timer entry point (its own timer is stopped). */
struct AnalyserFixture
{
    explicit AnalyserFixture (double rate = 48000.0, int width = 1100, int height = 600)
    {
        analyser.stopTimer();
        analyser.setVisible (true);
        analyser.setSize (width, height);
        analyser.setSampleRate (rate);
        analyser.timerCallback();
    }

    /** Pushes n samples of the signal (in blocks of at most 512, as a device would) and ticks. */
    void tick (TestSignal& signal, int n, bool ghost = false)
    {
        for (int done = 0; done < n;)
        {
            const int block = juce::jmin (512, n - done);
            juce::AudioBuffer<float> buffer (2, block);
            signal.fill (buffer);
            if (ghost)
                analyser.pushGhostSamples (buffer);
            else
                analyser.pushSamples (buffer);
            done += block;
        }
        analyser.timerCallback();
    }

    /** Pushes n samples to both sinks (live and ghost signal) and ticks once. */
    void tickBoth (TestSignal& liveSignal, TestSignal& ghostSignal, int n)
    {
        juce::AudioBuffer<float> buffer (2, n);
        ghostSignal.fill (buffer);
        analyser.pushGhostSamples (buffer);
        liveSignal.fill (buffer);
        analyser.pushSamples (buffer);
        analyser.timerCallback();
    }

    SpectrumAnalyzer analyser;
};

/** Bin index of a frequency at the analyser's current FFT size. */
inline int binOf (const SpectrumAnalyzer& a, double hz)
{
    return (int) std::lround (hz / (a.getSampleRate() / a.getFftSize()));
}
} // namespace orvantis::test
