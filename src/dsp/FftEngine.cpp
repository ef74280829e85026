#include "dsp/FftEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/NoSmoothingStrategy.h"
#include "dsp/OctaveSmoothingStrategy.h"

namespace
{
    // N/2 times the window's coherent gain (0.35875) is N / 5.5749: a full-scale sine at a bin
    // centre then reads 0 dB.
    constexpr float fullScaleSineFactor = 5.5749f;
    // A rise larger than this shows at once; anything smaller is averaged like a fall, so that
    // noise does not make the curve jitter.
    constexpr float instantRiseDb = 0.5f;
}

FftEngine::FftEngine()
    : smoothing (std::make_unique<NoSmoothingStrategy>())
{
    prepare (13, -90.0f);
}

FftEngine::~FftEngine() = default;

void FftEngine::prepare (int newOrder, float newFloorDb)
{
    order = juce::jlimit (1, 16, newOrder);
    size = 1 << order;
    numBins = size / 2 + 1;
    if (std::isfinite (newFloorDb))
        floorDb = newFloorDb;

    fft = std::make_unique<RealFft> (order);

    // Periodic form (denominator N): successive overlapping frames then tile without a seam.
    window.resize ((size_t) size);
    const float step = juce::MathConstants<float>::twoPi / (float) size;
    for (int i = 0; i < size; ++i)
    {
        const float x = step * (float) i;
        window[(size_t) i] = 0.35875f - 0.48829f * std::cos (x) + 0.14128f * std::cos (2.0f * x)
                             - 0.01168f * std::cos (3.0f * x);
    }

    primaryBuffer.assign ((size_t) size * 2, 0.0f);
    secondaryBuffer.assign ((size_t) size * 2, 0.0f);
    bandWindows.resize ((size_t) numBins);
    smoothedScratch.resize ((size_t) numBins);
    prefixSums.resize ((size_t) numBins + 1);
    tonalAverage.assign ((size_t) numBins, 0.0f);

    updateSlopeWeights();
    setSmoothing (smoothingMode);
}

void FftEngine::setSmoothing (int mode)
{
    smoothingMode = mode;

    // Each band reaches a factor f either side of its bin: f = 2^(1/6) spans a third of an octave.
    switch (static_cast<SmoothingMode> (mode))
    {
        case SmoothingMode::none:          smoothing = std::make_unique<NoSmoothingStrategy>(); break;
        case SmoothingMode::thirdOctave:   smoothing = std::make_unique<OctaveSmoothingStrategy> (1.1224620f); break;
        case SmoothingMode::sixthOctave:   smoothing = std::make_unique<OctaveSmoothingStrategy> (1.0594631f); break;
        case SmoothingMode::twelfthOctave: smoothing = std::make_unique<OctaveSmoothingStrategy> (1.0293022f); break;
        default: break;
    }

    smoothing->prepare (numBins, sampleRate, size, bandWindows);
}

void FftEngine::setSampleRate (double fs)
{
    if (std::isfinite (fs) && fs > 0.0)
        sampleRate = fs;

    smoothing->prepare (numBins, sampleRate, size, bandWindows);
    updateSlopeWeights();
}

void FftEngine::updateSlopeWeights()
{
    slopeWeights.assign ((size_t) numBins, 1.0f);
    if (! std::isfinite (slopeDbPerOctave) || std::abs (slopeDbPerOctave) < 0.001f)
        return;

    for (int i = 1; i < numBins; ++i)
    {
        const float frequency = (float) i * (float) sampleRate / (float) size;
        const float x = slopeDbPerOctave * std::log2 (frequency / 1000.0f);
        slopeWeights[(size_t) i] = x > -100.0f ? std::pow (10.0f, x / 20.0f) : 0.0f;
    }
}

//==============================================================================
void FftEngine::toDecibels (const float* magnitudes, std::vector<float>& output) const noexcept
{
    const float k = fullScaleSineFactor / (float) size;
    const float keep = std::isfinite (decay) ? juce::jlimit (0.0f, 1.0f, decay) : 0.95f;

    for (int i = 0; i < numBins; ++i)
    {
        const float scaled = k * magnitudes[i];
        // A frame with an infinite or NaN sample reads as silence rather than leave the average,
        // and through the smoothing its neighbours, at infinity or NaN for good.
        const float fresh = scaled > 0.0f && scaled <= std::numeric_limits<float>::max()
                                ? std::max (floorDb, 20.0f * std::log10 (scaled)) : floorDb;
        float& value = output[(size_t) i];

        if (fresh - value > instantRiseDb)
            value = fresh;
        else
            value = (1.0f - keep) * fresh + keep * value;
    }
}

void FftEngine::process (const std::vector<float>& ring0, const std::vector<float>& ring1, int startIndex,
                         std::vector<float>& primaryDb, std::vector<float>& secondaryDb)
{
    if (ring0.size() != (size_t) size || ring1.size() != (size_t) size)
        return;

    if (primaryDb.size() != (size_t) numBins)
        primaryDb.assign ((size_t) numBins, floorDb);
    if (secondaryDb.size() != (size_t) numBins)
        secondaryDb.assign ((size_t) numBins, floorDb);

    windowFrame (ring0, ring1, startIndex);
    takeMagnitudes();
    applyTilt();
    if (channelMode == ChannelMode::tonalTransient)
        splitTonalAndTransient();

    // The running average works against the previous frame, which the outputs carry in.
    toDecibels (primaryBuffer.data(), primaryDb);
    toDecibels (secondaryBuffer.data(), secondaryDb);
    smoothSpectra (primaryDb, secondaryDb);
}

void FftEngine::windowFrame (const std::vector<float>& ring0, const std::vector<float>& ring1, int startIndex) noexcept
{
    // Oldest sample first.
    const int mask = size - 1;
    const int start = startIndex & mask;
    float* primary = primaryBuffer.data();
    float* secondary = secondaryBuffer.data();

    for (int i = 0; i < size; ++i)
    {
        const auto index = (size_t) ((start + i) & mask);
        const float a = ring0[index], b = ring1[index];
        const float w = window[(size_t) i];

        switch (channelMode)
        {
            case ChannelMode::leftRight:      primary[i] = a * w; secondary[i] = b * w; break;
            case ChannelMode::tonalTransient:
            case ChannelMode::monoSum:        primary[i] = (a + b) * 0.5f * w; break;
            case ChannelMode::midSide:
            default:                          primary[i] = (a + b) * 0.5f * w; secondary[i] = (a - b) * 0.5f * w; break;
        }
    }
}

void FftEngine::takeMagnitudes() noexcept
{
    // In TRN and L+R both signals are the mid, so one transform serves both.
    float* primary = primaryBuffer.data();
    float* secondary = secondaryBuffer.data();
    fft->performFrequencyOnlyForwardTransform (primary);

    if (analysesMidOnly (channelMode))
        std::copy (primary, primary + numBins, secondary);
    else
        fft->performFrequencyOnlyForwardTransform (secondary);
}

void FftEngine::applyTilt() noexcept
{
    // The tilt pivots about 1 kHz.
    if (! (std::abs (slopeDbPerOctave) > 0.001f) || numBins <= 1)
        return;

    float* primary = primaryBuffer.data();
    float* secondary = secondaryBuffer.data();
    for (int i = 1; i < numBins; ++i)
    {
        primary[i] *= slopeWeights[(size_t) i];
        secondary[i] *= slopeWeights[(size_t) i];
    }
}

void FftEngine::splitTonalAndTransient() noexcept
{
    // The running average is the tonal part, the excess over it the transient part.
    float* primary = primaryBuffer.data();
    float* secondary = secondaryBuffer.data();
    for (int i = 0; i < numBins; ++i)
    {
        float& average = tonalAverage[(size_t) i];
        // An infinite or NaN sample would stay in the average for good: such bins count as silence.
        const float magnitude = primary[i] <= std::numeric_limits<float>::max() ? primary[i] : 0.0f;
        average = 0.85f * average + 0.14999998f * magnitude;
        primary[i] = std::max (magnitude - average, 0.0f);
        secondary[i] = average;
    }
}

void FftEngine::smoothSpectra (std::vector<float>& primaryDb, std::vector<float>& secondaryDb)
{
    // apply may hand back the scratch vector, so the average of the next frame starts from the
    // smoothed values.
    smoothing->apply (primaryDb, bandWindows, prefixSums, smoothedScratch);
    smoothing->apply (secondaryDb, bandWindows, prefixSums, smoothedScratch);
}
