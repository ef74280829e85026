#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/ILufsSource.h"
#include "ui/views/AudioVisualizerBase.h"

namespace orvantis::test
{
/** Readings set by the test; counts the reset requests. */
class FakeLufsSource : public ILufsSource
{
public:
    float momentary = -100.0f, shortTerm = -100.0f, integrated = -100.0f, peak = -100.0f, psr = 0.0f, crest = 0.0f,
          headroom = 0.0f, range = -100.0f, maxMomentary = -100.0f, maxShortTerm = -100.0f, maxPeak = -100.0f,
          plr = 0.0f, dc = -100.0f, rms = -100.0f, longTermRms = -100.0f, maxMomentaryRms = -100.0f, maxRms = -100.0f;
    int resets = 0;

    float getMomentaryLufs() const override { return momentary; }
    float getShortTermLufs() const override { return shortTerm; }
    float getIntegratedLufs() const override { return integrated; }
    float getPeakDb() const override { return peak; }
    float getPsr() const override { return psr; }
    float getCrestDb() const override { return crest; }
    float getHeadroomDb() const override { return headroom; }
    float getLoudnessRange() const override { return range; }
    float getMaxMomentaryLufs() const override { return maxMomentary; }
    float getMaxShortTermLufs() const override { return maxShortTerm; }
    float getMaxPeakDb() const override { return maxPeak; }
    float getPlr() const override { return plr; }
    float getDcOffsetDb() const override { return dc; }
    float getRmsDb() const override { return rms; }
    float getLongTermRmsDb() const override { return longTermRms; }
    float getMaxMomentaryRmsDb() const override { return maxMomentaryRms; }
    float getMaxRmsDb() const override { return maxRms; }
    int getShortTermHistory (float*, int) const override { return 0; }
    void requestReset() override { ++resets; }

    /** Figures of a loud, compressed master. */
    void setMusic()
    {
        shortTerm = -9.4f; integrated = -10.2f; range = 5.8f; psr = 8.9f; crest = 11.3f; plr = 9.6f;
        maxMomentary = -6.8f; maxShortTerm = -8.1f; maxPeak = -0.6f; dc = -72.0f;
        rms = -11.9f; longTermRms = -12.6f; maxMomentaryRms = -8.7f; maxRms = -10.4f;
    }
};

/** A stereo signal, sample by sample: (left, right) of sample index i at the rate. */
using StereoFunction = std::function<std::pair<float, float> (juce::int64 i, double rate)>;

/** Seeded pink noise (Paul Kellet's filter). */
struct PinkNoise
{
    explicit PinkNoise (juce::int64 seed) : random (seed) {}

    float next()
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 + white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        const float pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f;
        b6 = white * 0.115926f;
        return pink * 0.11f;
    }

    juce::Random random;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};

/** Music-like stereo: a strong pink mid with a weaker, independent pink side and a kick-like low
    tone in the middle. */
inline StereoFunction musicLikeNoise()
{
    auto mid = std::make_shared<PinkNoise> (11);
    auto side = std::make_shared<PinkNoise> (29);
    return [mid, side] (juce::int64 i, double rate)
    {
        const float kick = 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 55.0 * (double) i / rate);
        const float m = 1.6f * mid->next() + kick;
        const float s = 0.5f * side->next();
        return std::pair<float, float> { m + s, m - s };
    };
}

inline StereoFunction tone (double hz, float leftGain, float rightGain)
{
    return [=] (juce::int64 i, double rate)
    {
        const float v = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate);
        return std::pair<float, float> { leftGain * v, rightGain * v };
    };
}

inline StereoFunction sum (StereoFunction a, StereoFunction b)
{
    return [=] (juce::int64 i, double rate)
    {
        const auto x = a (i, rate), y = b (i, rate);
        return std::pair<float, float> { x.first + y.first, x.second + y.second };
    };
}

/** Feeds a view blocks of a signal through its sink and runs its tick, as the editor's timer would. */
class StereoFeeder
{
public:
    StereoFeeder (StereoFunction f, double sampleRate) : function (std::move (f)), rate (sampleRate) {}

    void tick (AudioVisualizerBase& view, int samples = 768)
    {
        block.setSize (2, samples, false, false, true);
        for (int j = 0; j < samples; ++j, ++index)
        {
            const auto s = function (index, rate);
            block.setSample (0, j, s.first);
            block.setSample (1, j, s.second);
        }
        view.pushSamples (block);
        view.timerCallback();
    }

    void ticks (AudioVisualizerBase& view, int count, int samples = 768)
    {
        for (int i = 0; i < count; ++i)
            tick (view, samples);
    }

    juce::AudioBuffer<float> block;

private:
    StereoFunction function;
    double rate;
    juce::int64 index = 0;
};
} // namespace orvantis::test
