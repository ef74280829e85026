/*
 * Synthesises a test signal sample by sample for the first two channels. process turns the
 * settings into per-block constants, forms a main value v and, where the layout calls for it, a
 * second value t, then scales, offsets and spreads them over left and right. Phases, sweep
 * frequency, filter states and noise generators carry over between blocks, so the signal continues
 * without a seam until reset.
 */
#include "dsp/TestSignalGenerator.h"

#include <cmath>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double halfPi = juce::MathConstants<double>::halfPi;
    constexpr double lowestHz = 20.0, highestHz = 20000.0;

    // At low sample rates a step can exceed a whole turn: fmod keeps the phase in one turn
    // (for a step below 2 pi it gives exactly phase - 2 pi).
    double advance (double phase, double step) noexcept
    {
        phase += step;
        return phase >= twoPi ? std::fmod (phase, twoPi) : phase;
    }

    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }
}

// Six one-pole filters with different decays are summed with the direct input. b6 is added before
// it is renewed, so it brings in the previous input times 0.115926; moving its update above the
// sum would change the response.
float PinkNoiseFilter::process (float x) noexcept
{
    b0 = 0.99886f * b0 + 0.0555179f * x;
    b1 = 0.99332f * b1 + 0.0750759f * x;
    b2 = 0.969f * b2 + 0.153852f * x;
    b3 = 0.8665f * b3 + 0.3104856f * x;
    b4 = 0.55f * b4 + 0.5329522f * x;
    b5 = -0.7616f * b5 - 0.016898f * x;
    const float out = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362f * x) * 0.11f;
    b6 = 0.115926f * x;
    return out;
}

//==============================================================================
void TestSignalGenerator::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    reset();
}

void TestSignalGenerator::reset()
{
    phase = 0.0;
    // random3 serves only this draw, so resets do not shift the noise sequences of random1 and
    // random2.
    phase2 = (double) random3.nextFloat() * twoPi;
    sweepFrequency = lowestHz;
    pink1 = {};
    pink2 = {};
}

void TestSignalGenerator::setFrequency (float hz) noexcept           { frequencyHz = finiteOr (hz, defaultFrequencyHz); }
void TestSignalGenerator::setLevelDb (float dB) noexcept             { levelDb = finiteOr (dB, defaultLevelDb); }
void TestSignalGenerator::setSweepRate (float secondsPerDecade) noexcept
{
    sweepSecondsPerDecade = finiteOr (secondsPerDecade, defaultSweepSecondsPerDecade);
}
void TestSignalGenerator::setDcOffset (float percent) noexcept       { dcOffsetPercent = finiteOr (percent, defaultDcOffsetPercent); }

//==============================================================================
void TestSignalGenerator::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int n = juce::jmin (numSamples, buffer.getNumSamples());
    const int channels = buffer.getNumChannels();
    if (! enabled || n <= 0 || channels <= 0)
        return;

    // -18 dB gives 10^(-0.9) = 0.126; at -100 dB or below the factor is exactly 0.
    const float amplitude = levelDb > -100.0f ? std::pow (10.0f, levelDb / 20.0f) : 0.0f;
    float offset = juce::jlimit (-1.0f, 1.0f, dcOffsetPercent * 0.01f);
    if (std::abs (offset) < 1.0e-6f)
        offset = 0.0f;

    const double fixedStep = juce::jlimit (20.0f, 20000.0f, frequencyHz) * twoPi / sampleRate;
    // A linear sweep over 20 Hz .. 20 kHz in three decades' time.
    const double sweepStep = (highestHz - lowestHz)
                             / ((double) juce::jlimit (1.0f, 60.0f, sweepSecondsPerDecade) * 3.0 * sampleRate);

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    // Noise has no quarter-turn shift, so quadrature gives it the same separate second source as
    // decorrelated.
    const bool secondSource = stereoMode == decorrelated || stereoMode == quadrature;

    for (int i = 0; i < n; ++i)
    {
        float v = 0.0f, t = 0.0f;

        switch (signalType)
        {
            case sine:
            case sweep:
            {
                double step = fixedStep;
                if (signalType == sweep)
                {
                    // With 10 s per decade at 48 kHz, sweepStep is 19980 / 1440000 = 0.0139 Hz, so
                    // one pass takes 30 s. Past 20 kHz the span is subtracted, which carries the
                    // overshoot into the next pass.
                    sweepFrequency += sweepStep;
                    while (sweepFrequency > highestHz) sweepFrequency -= highestHz - lowestHz;
                    while (sweepFrequency < lowestHz)  sweepFrequency += highestHz - lowestHz;
                    step = sweepFrequency * twoPi / sampleRate;
                }

                // The phase advances before the sine is taken, so the first sample after reset is
                // sin (step), not 0. Sine and sweep share this phase, so a change between them
                // makes no jump here.
                phase = advance (phase, step);
                v = (float) std::sin (phase);

                // The right channel trails by a quarter turn computed from the same phase, so the
                // pair cannot drift apart. Both are written here, and continue skips the layout
                // switch below.
                if (stereoMode == quadrature)
                {
                    left[i] = v * amplitude + offset;
                    if (right != nullptr)
                        right[i] = (float) std::sin (phase - halfPi) * amplitude + offset;
                    continue;
                }

                if (stereoMode == decorrelated)
                {
                    phase2 = advance (phase2, step);
                    t = (float) std::sin (phase2);
                }
                break;
            }

            case whiteNoise:
                v = random1.nextFloat() * 2.0f - 1.0f;
                if (secondSource)
                    t = random2.nextFloat() * 2.0f - 1.0f;
                break;

            case pinkNoise:
                v = pink1.process (random1.nextFloat() * 2.0f - 1.0f);
                if (secondSource)
                    t = pink2.process (random2.nextFloat() * 2.0f - 1.0f);
                break;

            // v and t stay 0, so a DC offset is still written in the chosen layout.
            default:
                break;
        }

        const float u = v * amplitude + offset;
        float l = 0.0f, r = 0.0f;

        switch (stereoMode)
        {
            case mono:         l = u; r = u; break;
            // The negation covers the offset too; the one-sided layouts leave the other channel at
            // 0, without offset.
            case antiPhase:    l = u; r = -u; break;
            case leftOnly:     l = u; break;
            case rightOnly:    r = u; break;
            case decorrelated:
            case quadrature:   l = u; r = t * amplitude + offset; break;
            default:           break;
        }

        left[i] = l;
        if (right != nullptr)
            right[i] = r;
    }

    for (int ch = 2; ch < channels; ++ch)
        buffer.clear (ch, 0, n);
}
