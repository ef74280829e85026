#include "dsp/FftwPlans.h"

#if JUCE_DSP_USE_STATIC_FFTW

FftwPlans& FftwPlans::get()
{
    // Never destroyed: plans handed out stay valid through static destruction.
    static auto* plans = new FftwPlans();
    return *plans;
}

std::mutex& FftwPlans::plannerMutex()
{
    static std::mutex m;
    return m;
}

FftwPlans::FftwPlans()
{
    // JUCE's own FFT plans through FFTW under a lock of its own; FFTW's hook serialises its
    // planner for everyone, now that the planner thread plans beside the message thread.
    fftwf_make_planner_thread_safe();

    // All sizes at once, so that no later size change waits for the planner mutex while the
    // planner thread holds it for a measurement. fftwf_alloc gives every buffer the same
    // alignment, which new-array execution requires.
    const std::lock_guard<std::mutex> lock (plannerMutex());
    auto* input = fftwf_alloc_real ((size_t) 1 << maxOrder);
    auto* output = fftwf_alloc_complex (((size_t) 1 << (maxOrder - 1)) + 1);
    for (int order = minOrder; order <= maxOrder; ++order)
    {
        estimates[(size_t) order] = fftwf_plan_dft_r2c_1d (1 << order, input, output, FFTW_ESTIMATE);
        slots[(size_t) order].store (estimates[(size_t) order], std::memory_order_release);
    }
    fftwf_free (output);
    fftwf_free (input);
}

void FftwPlans::markInUse (int order)
{
    const auto bit = std::uint32_t (1) << clampOrder (order);
    if ((inUse.fetch_or (bit, std::memory_order_acq_rel) & bit) == 0)
        newSize.signal();
}

void FftwPlans::publishMeasured (int order, fftwf_plan plan) noexcept
{
    if (plan != nullptr)
        slots[(size_t) clampOrder (order)].store (plan, std::memory_order_release);
}

#endif
