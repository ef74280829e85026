#pragma once

#include "ui/views/meters/StereoHistory.h"

/** The phase correlation of the whole history (+1 mono, -1 anti-phase, 0 unrelated or one side
    silent), smoothed per tick. Message thread. */
class PhaseCorrelation
{
public:
    /** Weight of the newest measurement per tick (about 16 ms); not scaled by the tick's length. */
    static constexpr float newWeight = 0.15f;

    /** The correlation of every usable sample pair in the history, -1..+1; 0 when either channel
        is (nearly) silent. */
    static float measure (const StereoHistory& history) noexcept;

    /** One tick: moves the smoothed value 15 % of the way to the measurement. */
    void update (const StereoHistory& history) noexcept;

    float getValue() const noexcept { return value; }

private:
    float value = 0.0f;
};

/** One step of a smoother that restarts from 0 when it has lost its value. */
inline float smoothTowards (float current, float target, float amount) noexcept
{
    if (! std::isfinite (current))
        current = 0.0f;
    if (! std::isfinite (target))
        target = 0.0f;
    return current + (target - current) * amount;
}
