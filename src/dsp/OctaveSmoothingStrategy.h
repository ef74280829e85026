#pragma once

#include <array>
#include <cstdint>

#include "dsp/ISmoothingStrategy.h"

/** Fractional-octave smoothing: each bin becomes the plain mean of the dB values from bin i / f
    to bin i x f. One prefix-sum pass makes the cost one division per bin whatever the width. */
class OctaveSmoothingStrategy final : public ISmoothingStrategy
{
public:
    /** The band factor: 2^(1/6) smooths over a third of an octave, 2^(1/12) a sixth, 2^(1/24) a twelfth. */
    explicit OctaveSmoothingStrategy (float bandFactor);

    void prepare (int numBins, double sampleRate, int fftSize) override;

    /** Smooths over the prepared bands; a spectrum of another length is left as it is. A band
        that does not fit the spectrum leaves its bin as it is. */
    void apply (std::vector<float>& values, std::vector<float>& scratch) override;

    const BandWindows& getBandWindows() const noexcept override { return windows; }

    /** Smooths over these bands from now on, one per bin, in place of the prepared ones. */
    void setBandWindows (BandWindows bands);

    float getBandFactor() const noexcept { return factor; }

private:
    /** Sixteen consecutive bins whose bands all fit and whose edges lie within 32 bins of the
        first bin's: their running sums are fetched by two loads and a lane permute per edge. */
    struct Block
    {
        int lowBase = -1, endBase = -1;  // lowBase -1: the bins are smoothed one by one
        std::array<std::uint8_t, 16> lowOffsets {}, endOffsets {};
    };

    void planBlocks();

    float factor;
    BandWindows windows;
    std::vector<Block> blocks;  // from bin 1 on
    std::vector<float> prefix;
};
