/*
 * Turns a stretch of samples into a hue: computeHue windows one frame into the work buffer, the
 * transform replaces it there with magnitudes, and getCentroidHz averages the bin frequencies
 * weighted by them. The buffer links the two methods, so getCentroidHz is meaningful only after a
 * computeHue and with the same sample rate.
 */
#include "dsp/SpectralCentroid.h"

#include <cmath>

namespace
{
    constexpr float lowestHz = 20.0f, highestHz = 20000.0f;
}

SpectralCentroid::SpectralCentroid()
    : fft (std::make_unique<RealFft> (order)),
      window ((size_t) size),
      buffer ((size_t) size * 2, 0.0f)
{
    // Symmetric Hann, normalised so that its values sum to the frame length.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) size,
                                                              juce::dsp::WindowingFunction<float>::hann, true);
}

float SpectralCentroid::computeHue (const float* samples, int count, int centre, double sampleRate) noexcept
{
    for (int j = 0; j < size; ++j)
    {
        const long k = (long) centre - size / 2 + j;
        buffer[(size_t) j] = samples != nullptr && k >= 0 && k < count ? samples[k] * window[(size_t) j] : 0.0f;
    }

    fft->performFrequencyOnlyForwardTransform (buffer.data());

    float centroid = getCentroidHz (sampleRate);
    // A non-finite sample makes the centroid meaningless: treat it as the bottom of the scale.
    if (! std::isfinite (centroid) || centroid < lowestHz)
        centroid = lowestHz;
    centroid = std::min (centroid, highestHz);

    // Equal frequency ratios give equal hue steps: 200 Hz is one of three decades up, so 1/3 *
    // 0.83 = 0.277.
    return (std::log2 (centroid) - std::log2 (lowestHz)) / (std::log2 (highestHz) - std::log2 (lowestHz)) * maxHue;
}

float SpectralCentroid::getCentroidHz (double sampleRate) const noexcept
{
    const float binWidth = (float) sampleRate / (float) size;
    float total = 0.0f, weighted = 0.0f;

    for (int b = 1; b <= size / 2; ++b)
    {
        total += buffer[(size_t) b];
        weighted += (float) b * binWidth * buffer[(size_t) b];
    }

    // Silence would divide by zero. A NaN sum fails this comparison and passes on to computeHue,
    // which catches it.
    return total < 1.0e-10f ? lowestHz : weighted / total;
}
