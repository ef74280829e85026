#pragma once

#include <memory>
#include <vector>

#include "dsp/RealFft.h"

/** The colour of the oscilloscope's spectral colouring: the spectral centroid of the 2048
    samples around a position, mapped on a logarithmic frequency scale to a hue from 0 (20 Hz)
    to 0.83 (20 kHz).

    Message thread only; no allocation after construction. */
class SpectralCentroid
{
public:
    SpectralCentroid();

    /** Hue in 0..0.83 for the samples centred on `centre`; samples outside 0..count-1 count as
        zeros (so a centre far outside the run, or a null run, gives 0). */
    float computeHue (const float* samples, int count, int centre, double sampleRate) noexcept;

    /** The centroid in hertz of the magnitudes the last computeHue left in the work buffer
        (bins 1 to 1024), or 20 when they sum to less than 1e-10; not limited. */
    float getCentroidHz (double sampleRate) const noexcept;

    static constexpr int order = 11;
    static constexpr int size = 1 << order;
    static constexpr float maxHue = 0.83f;

private:
    std::unique_ptr<RealFft> fft;
    std::vector<float> window;
    std::vector<float> buffer;

    JUCE_DECLARE_NON_COPYABLE (SpectralCentroid)
};
