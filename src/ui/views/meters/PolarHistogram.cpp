/*
 * Sorts the latest sample pairs by stereo angle into energy sums and eases the kept bins towards
 * the result. Each pair passes foldedAngle, which rejects pairs without usable energy, and then
 * angleToBin. binOf takes the same path, so both agree on a pair's bin.
 */
#include "ui/views/meters/PolarHistogram.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
struct AngleAndEnergy
{
    float angle, energy;
};

/** Opposite points fold onto one half (mid >= 0), so the angle lies in -pi/2..+pi/2. */
bool foldedAngle (float left, float right, AngleAndEnergy& out) noexcept
{
    if (! isUsableSample (left, right))
        return false;

    float mid = (left + right) * 0.5f;
    float side = (left - right) * 0.5f;
    const float e = mid * mid + side * side;
    if (! (e > 0.0f) || ! std::isfinite (e))
        return false;

    if (mid < 0.0f)
    {
        // Negating both keeps their ratio, so a pair and its inverted copy share a bin.
        mid = -mid;
        side = -side;
    }

    out = { std::atan2 (side, mid), e };
    return true;
}

int angleToBin (float angle) noexcept
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Left only gives side = mid, an angle of pi/4, and 3/4 x 120 = bin 90.
    const int bin = juce::roundToInt ((angle + pi * 0.5f) / pi * (float) (PolarHistogram::numBins - 1));
    return juce::jlimit (0, PolarHistogram::numBins - 1, bin);
}
} // namespace

int PolarHistogram::binOf (float left, float right) noexcept
{
    AngleAndEnergy ae {};
    return foldedAngle (left, right, ae) ? angleToBin (ae.angle) : -1;
}

void PolarHistogram::update (const StereoHistory& history, float dt) noexcept
{
    if (history.size <= 0)
        return;

    std::array<float, numBins> raw {};
    float largest = 0.0f;

    const int n = juce::jmin (history.size, window);
    const int start = history.startOfLast (n);

    for (int j = 0; j < n; ++j)
    {
        const int k = history.at (start, j);
        AngleAndEnergy ae {};
        if (! foldedAngle (history.left[k], history.right[k], ae))
            continue;

        auto& bin = raw[(size_t) angleToBin (ae.angle)];
        bin += ae.energy;
        largest = std::max (largest, bin);
    }

    // The root turns energy into amplitude: a bin with a quarter of the largest energy reads 0.5.
    if (largest > 0.0f && std::isfinite (largest))
        for (auto& v : raw)
            v = std::sqrt (v / largest);
    else
        raw.fill (0.0f);

    const float a = 1.0f - std::exp (-std::max (dt, 0.0f) / timeConstant);
    for (size_t k = 0; k < bins.size(); ++k)
    {
        // A value that is not finite would otherwise survive every later step.
        if (! std::isfinite (bins[k]))
            bins[k] = 0.0f;
        bins[k] += (raw[k] - bins[k]) * a;
    }
}

float PolarHistogram::getLargest() const noexcept
{
    return *std::max_element (bins.begin(), bins.end());
}
