#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/** Turns a dB-per-bin level vector into a spectrum path with at most one point per column bucket
    (about 512 across the plot, whatever the FFT size), either reduced to its essential points
    (Ramer-Douglas-Peucker, 1 px tolerance) or smoothed where neighbours lie far apart (the sparse
    low bins of a logarithmic axis). Its work vectors keep their storage between calls.
    Message thread only. */
class SpectrumCurveBuilder
{
public:
    struct Geometry
    {
        const std::vector<float>* binX = nullptr;  // x of every bin; bin 0 is never drawn
        int numBins = 0;
        float width = 0.0f;
        float height = 0.0f;
        float yOffset = 0.0f;
        float minDb = -90.0f;
        float maxDb = 3.0f;
        bool simplify = false;
    };

    /** Rebuilds out from levels; closed paths run down to the band's base at both ends. */
    void build (juce::Path& out, const std::vector<float>& levels, const Geometry& geometry, bool closed);

    /** The points of the last build after the bucket reduction (for tests). */
    const std::vector<juce::Point<float>>& getPoints() const noexcept { return points; }

private:
    void collectBucketPoints (const std::vector<float>& levels, const Geometry& geometry, int n);
    void simplifyInto (juce::Path& out);
    void smoothInto (juce::Path& out) const;

    std::vector<juce::Point<float>> points;
    std::vector<std::uint8_t> keepFlags;
    std::vector<std::pair<int, int>> pending;
};
