#pragma once

#include <cmath>

#include "dsp/SampleFifo.h"

/** A read-only look at a view's two history rings, oldest sample at writePos. Message thread. */
struct StereoHistory
{
    const float* left = nullptr;
    const float* right = nullptr;
    int size = 0;
    int writePos = 0;

    static StereoHistory of (const SampleFifo& fifo) noexcept
    {
        const auto& l = fifo.getHistory (0);
        const auto& r = fifo.getHistory (1);
        const int n = juce::jmin ((int) l.size(), (int) r.size(), fifo.getHistorySize());
        return { l.data(), r.data(), n, n > 0 ? ((fifo.getHistoryWritePos() % n) + n) % n : 0 };
    }

    /** The ring index of the first of the last count samples. */
    int startOfLast (int count) const noexcept
    {
        return size > 0 ? ((writePos - count) % size + size) % size : 0;
    }

    /** Ring index of sample j counted from start. */
    int at (int start, int j) const noexcept { return (start + j) % size; }
};

/** Samples the meters can use: a NaN or an infinity from a broken plug-in upstream is skipped, so
    that it leaves no lasting trace in any smoothed value. */
inline bool isUsableSample (float l, float r) noexcept
{
    return std::isfinite (l) && std::isfinite (r);
}
