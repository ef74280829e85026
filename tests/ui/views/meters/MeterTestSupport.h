#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/ILufsSource.h"
#include "support/SignalGenerators.h"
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

/** Seeded noise with most of its energy low, as in music: white noise through two one-pole
    low-passes (about 150 Hz and 2 kHz at 48 kHz) mixed with a little of itself. */
struct WarmNoise
{
    explicit WarmNoise (juce::int64 seed) : random (seed) {}

    float next()
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        low += 0.02f * (white - low);
        mid += 0.25f * (white - mid);
        return 1.8f * low + 0.35f * mid + 0.05f * white;
    }

    juce::Random random;
    float low = 0.0f, mid = 0.0f;
};

/** Music-like stereo: a strong noisy mid with a weaker, independent side and a low tone in the
    middle. */
inline StereoFunction musicLikeNoise()
{
    auto mid = std::make_shared<WarmNoise> (11);
    auto side = std::make_shared<WarmNoise> (29);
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
        const float v = sineSample (hz, rate, (double) i);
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
