/*
 * Correlates the two channels over a whole history ring and blends the result into a smoothed
 * value by a fixed weight per call.
 */
#include "ui/views/meters/PhaseCorrelation.h"

#include <cmath>

float PhaseCorrelation::measure (const StereoHistory& history) noexcept
{
    double sLR = 0.0, sLL = 0.0, sRR = 0.0;

    for (int i = 0; i < history.size; ++i)
    {
        const float l = history.left[i], r = history.right[i];
        if (! isUsableSample (l, r))
            continue;

        sLR += (double) l * (double) r;
        sLL += (double) l * (double) l;
        sRR += (double) r * (double) r;
    }

    const double d = std::sqrt (sLL * sRR);
    // Guards the division against a silent channel; the negated comparison also catches NaN.
    if (! (d >= 1e-10) || ! std::isfinite (d))
        return 0.0f;

    return (float) juce::jlimit (-1.0, 1.0, sLR / d);
}

void PhaseCorrelation::update (const StereoHistory& history) noexcept
{
    // Per tick: 0.85 of the old value and 0.15 of the new measurement.
    value = smoothTowards (value, measure (history), newWeight);
}
