#pragma once

#include <array>

#include "ui/views/meters/StereoHistory.h"

/** The polar goniometer's smoothed histogram of the stereo angle over the latest samples, weighted
    by energy: 121 bins from anti-phase (0) over mono (60) to anti-phase (120); a signal in the
    left channel only lands in bin 90, one in the right only in bin 30. Message thread. */
class PolarHistogram
{
public:
    static constexpr int numBins = 121;
    /** Samples looked at per update: the latest ones. */
    static constexpr int window = 1024;
    /** Smoothing time constant in seconds. */
    static constexpr float timeConstant = 0.12f;

    /** Builds the histogram of the latest samples, normalised so that its fullest bin is 1, and
        moves the bins towards it for dt seconds; with no usable sample the bins decay. */
    void update (const StereoHistory& history, float dt) noexcept;

    void clear() noexcept { bins.fill (0.0f); }

    const std::array<float, numBins>& getBins() const noexcept { return bins; }
    float getLargest() const noexcept;

    /** The bin of one sample pair, or -1 for a pair with no energy (or not a usable sample). */
    static int binOf (float left, float right) noexcept;

private:
    std::array<float, numBins> bins {};
};
