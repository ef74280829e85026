#pragma once

#if JUCE_DSP_USE_STATIC_FFTW

#include <array>
#include <atomic>
#include <mutex>

#include <fftw3.h>

#include <juce_core/juce_core.h>

/** FFTW's out-of-place real-to-complex plans for every size the analyser uses, shared by the whole
    process: one estimate plan per size, made for all sizes at once on first use, and a measured
    one that the planner thread adds later. A transform executes whichever plan its size's slot
    holds with its own buffers (FFTW's new-array execution), so swapping a plan is one atomic
    store and an engine never waits for the planner.

    Plans are never destroyed while the process runs: an engine may still be executing the
    estimate plan when the measured one arrives, and with at most two plans per size that costs
    a few hundred kilobytes. */
class FftwPlans
{
public:
    static constexpr int minOrder = 1;
    static constexpr int maxOrder = 16;

    /** Any thread but the audio thread; the first call makes the estimate plans (about a
        millisecond) on the calling thread. */
    static FftwPlans& get();

    /** FFTW's wisdom functions are not thread-safe (its planner is made so): every call of ours
        to the planner or the wisdom holds this. */
    static std::mutex& plannerMutex();

    /** Any thread: the plan to execute for 2^order points (order clamped to the range above). */
    fftwf_plan current (int order) const noexcept
    {
        return slots[(size_t) clampOrder (order)].load (std::memory_order_acquire);
    }

    bool isMeasured (int order) const noexcept { return current (order) != estimates[(size_t) clampOrder (order)]; }

    /** Any thread but the audio thread: a transform of this size exists, so the planner should
        measure it. Wakes the planner when the size is new. */
    void markInUse (int order);

    /** Planner thread: the sizes marked in use, one bit per order. */
    std::uint32_t getSizesInUse() const noexcept { return inUse.load (std::memory_order_acquire); }

    /** Planner thread: the measured plan replaces the estimate plan of its size. */
    void publishMeasured (int order, fftwf_plan plan) noexcept;

    /** Planner thread: signalled whenever a size is marked in use for the first time. */
    juce::WaitableEvent& sizesChanged() noexcept { return newSize; }

    static int clampOrder (int order) noexcept { return juce::jlimit (minOrder, maxOrder, order); }

private:
    FftwPlans();

    std::array<fftwf_plan, maxOrder + 1> estimates {};
    std::array<std::atomic<fftwf_plan>, maxOrder + 1> slots {};
    std::atomic<std::uint32_t> inUse { 0 };
    juce::WaitableEvent newSize;
};

#endif
