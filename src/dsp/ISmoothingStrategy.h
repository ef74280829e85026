#pragma once

#include <utility>
#include <vector>

/** Smoothing of a magnitude spectrum in dB, chosen by the FFT engine's smoothing mode.

    prepare sizes the strategy for a spectrum (one (low bin, high bin) window per bin where it
    smooths over a band); apply may exchange the contents of values and scratch, so the caller's
    vector ends up holding the result without a copy. Message thread only; apply allocates
    nothing. */
class ISmoothingStrategy
{
public:
    using BandWindows = std::vector<std::pair<int, int>>;

    virtual ~ISmoothingStrategy() = default;

    virtual void prepare (int numBins, double sampleRate, int fftSize) = 0;

    virtual void apply (std::vector<float>& values, std::vector<float>& scratch) = 0;

    /** The bands in use, one per bin; empty where nothing is smoothed. */
    virtual const BandWindows& getBandWindows() const noexcept = 0;
};
