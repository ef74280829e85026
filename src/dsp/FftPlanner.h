#pragma once

#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

/** Measures the FFT sizes in use on a thread of its own and hands the measured plans to every
    transform of that size, which until then runs FFTW's estimate plan. Measuring one size takes
    0.16 to 0.76 s, so it must never run where a user or the audio device waits for it; FFTW's
    accumulated knowledge (its wisdom) goes to the owner's store after each size and comes back
    from it at the next start, which makes later measurements immediate.

    Every planner of the process shares one thread, which the first one starts with its store
    and the last one ends. With JUCE's built-in FFT there is nothing to measure and no thread. */
class FftPlanner
{
public:
    /** Where the wisdom lives. Both run on the planner thread; load returns empty text when
        there is none, and text FFTW does not accept reads as none. */
    struct WisdomStore
    {
        std::function<juce::String()> load;
        std::function<void (const juce::String&)> save;
    };

    /** Message thread: starts the planner thread unless another planner runs it already. The
        thread loads the wisdom and measures only after the delay, so that a start or a short-lived
        editor does not share the machine with it. */
    explicit FftPlanner (WisdomStore store = {}, int startDelayMs = 0);

    /** Message thread: the last planner waits for a measurement under way to end (FFTW cannot
        stop one). */
    ~FftPlanner();

    /** Any thread: whether transforms of 2^order points, of every kind in use at that size, run a
        measured plan. Always false with JUCE's built-in FFT. */
    static bool isMeasured (int order) noexcept;

    /** Any thread but the audio thread: waits until 2^order points are measured or the time is
        up; true when they are. For tools and tests. */
    bool waitUntilMeasured (int order, int timeoutMs);

    class Worker;

private:
    std::shared_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE (FftPlanner)
};
