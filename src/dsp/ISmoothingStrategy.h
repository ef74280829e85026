#pragma once

#include <utility>
#include <vector>

/** Smoothing of a magnitude spectrum in dB, chosen by the FFT engine's smoothing mode.

    prepare fills one (low bin, high bin) window per bin; apply may exchange the contents of
    values and scratch, so the caller's vector ends up holding the result without a copy.
    Message thread only. */
class ISmoothingStrategy
{
public:
    using BandWindows = std::vector<std::pair<int, int>>;

    virtual ~ISmoothingStrategy() = default;

    virtual void prepare (int numBins, double sampleRate, int fftSize, BandWindows& bandWindows) = 0;

    virtual void apply (std::vector<float>& values, const BandWindows& bandWindows,
                        std::vector<float>& prefixSums, std::vector<float>& scratch) = 0;
};
