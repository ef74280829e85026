#pragma once

#include <cmath>

#include <juce_core/juce_core.h>

namespace orvantis::test
{

/** Sample n of a unit sine of that frequency at the sample rate, starting at phase 0. */
inline double sineValue (double hz, double sampleRate, double n)
{
    return std::sin (juce::MathConstants<double>::twoPi * hz * n / sampleRate);
}

/** The same in single precision, scaled after the rounding. */
inline float sineSample (double hz, double sampleRate, double n, float amplitude = 1.0f)
{
    return amplitude * (float) sineValue (hz, sampleRate, n);
}

/** The phase step of a sine of that frequency at the sample rate, in radians per sample. */
inline double radiansPerSample (double hz, double sampleRate)
{
    return juce::MathConstants<double>::twoPi * hz / sampleRate;
}

/** A running sine for signals made block by block: the phase advances by a fixed step and wraps at
    2 pi, so that a long run keeps its precision. */
class SineOscillator
{
public:
    explicit SineOscillator (double radiansPerSampleStep) : step (radiansPerSampleStep) {}

    /** The next value, -1 .. 1. */
    double next()
    {
        const double value = std::sin (phase);
        phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
        return value;
    }

private:
    double phase = 0.0, step;
};

/** Seeded pink noise: white noise through one of Paul Kellet's pink filters. The refined filter is
    flat to within a fraction of a dB across the audio band (for level checks against the -3 dB per
    octave slope); the economy filter is a cheaper approximation (enough for audio that only has to
    sound like music). */
class PinkNoise
{
public:
    enum class Filter { refined, economy };

    PinkNoise (Filter kind, juce::int64 seed) : filter (kind), random (seed) {}

    float next()
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        if (filter == Filter::economy)
        {
            b0 = 0.99765f * b0 + white * 0.0990460f;
            b1 = 0.96300f * b1 + white * 0.2965164f;
            b2 = 0.57000f * b2 + white * 1.0526913f;
            return b0 + b1 + b2 + white * 0.1848f;
        }

        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 + white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        const float pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f;
        b6 = white * 0.115926f;
        return pink;
    }

    /** Starts the filter afresh; the white noise goes on where it was. */
    void clearFilter() noexcept { b0 = b1 = b2 = b3 = b4 = b5 = b6 = 0.0f; }

private:
    Filter filter;
    juce::Random random;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};

} // namespace orvantis::test
