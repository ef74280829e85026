#pragma once

#if JUCE_DSP_USE_STATIC_FFTW

#include <array>
#include <atomic>
#include <mutex>

#include <fftw3.h>

#include <juce_core/juce_core.h>

/** FFTW's out-of-place plans for every size the analyser uses, real-to-complex and complex
    forward, shared by the whole process: one estimate plan per size and kind, made for all at
    once on first use, and a measured one that the planner thread adds later. A transform executes whichever plan its size's slot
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

    /** Real frames to their half spectrum, or complex frames to their whole spectrum. */
    enum class Kind { real, complex };
    static constexpr int numKinds = 2;

    /** Any thread but the audio thread; the first call makes the estimate plans (about a
        millisecond) on the calling thread. */
    static FftwPlans& get();

    /** FFTW's wisdom functions are not thread-safe (its planner is made so): every call of ours
        to the planner or the wisdom holds this. */
    static std::mutex& plannerMutex();

    /** Any thread: the plan to execute for 2^order points (order clamped to the range above). */
    fftwf_plan current (int order, Kind kind = Kind::real) const noexcept
    {
        return slots[(size_t) kind][(size_t) clampOrder (order)].load (std::memory_order_acquire);
    }

    bool isMeasured (int order, Kind kind = Kind::real) const noexcept
    {
        return current (order, kind) != estimates[(size_t) kind][(size_t) clampOrder (order)];
    }

    /** Any thread but the audio thread: a transform of this size and kind exists, so the planner
        should measure it. Wakes the planner when the size is new to the kind. */
    void markInUse (int order, Kind kind = Kind::real);

    /** Any thread: the sizes of the kind marked in use, one bit per order. */
    std::uint32_t getSizesInUse (Kind kind = Kind::real) const noexcept
    {
        return inUse[(size_t) kind].load (std::memory_order_acquire);
    }

    /** Planner thread: the measured plan replaces the estimate plan of its size and kind. */
    void publishMeasured (int order, fftwf_plan plan, Kind kind = Kind::real) noexcept;

    /** Planner thread: signalled whenever a size is marked in use for the first time. */
    juce::WaitableEvent& sizesChanged() noexcept { return newSize; }

    static int clampOrder (int order) noexcept { return juce::jlimit (minOrder, maxOrder, order); }

private:
    FftwPlans();

    std::array<std::array<fftwf_plan, maxOrder + 1>, numKinds> estimates {};
    std::array<std::array<std::atomic<fftwf_plan>, maxOrder + 1>, numKinds> slots {};
    std::array<std::atomic<std::uint32_t>, numKinds> inUse {};
    juce::WaitableEvent newSize;
};

#endif
