#pragma once

#include "dsp/ISmoothingStrategy.h"

/** Fractional-octave smoothing: each bin becomes the plain mean of the dB values from bin i / f
    to bin i x f. One prefix-sum pass makes the cost one division per bin whatever the width. */
class OctaveSmoothingStrategy final : public ISmoothingStrategy
{
public:
    /** The band factor: 2^(1/6) smooths over a third of an octave, 2^(1/12) a sixth, 2^(1/24) a twelfth. */
    explicit OctaveSmoothingStrategy (float bandFactor);

    void prepare (int numBins, double sampleRate, int fftSize, BandWindows& bandWindows) override;
    void apply (std::vector<float>& values, const BandWindows& bandWindows,
                std::vector<float>& prefixSums, std::vector<float>& scratch) override;

    float getBandFactor() const noexcept { return factor; }

private:
    float factor;
};
