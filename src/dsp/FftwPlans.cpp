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
    const auto maxSize = (size_t) 1 << maxOrder;
    auto* input = fftwf_alloc_complex (maxSize);
    auto* output = fftwf_alloc_complex (maxSize);
    for (int order = minOrder; order <= maxOrder; ++order)
    {
        auto& real = estimates[(size_t) Kind::real][(size_t) order];
        auto& complex = estimates[(size_t) Kind::complex][(size_t) order];
        real = fftwf_plan_dft_r2c_1d (1 << order, input[0], output, FFTW_ESTIMATE);
        complex = fftwf_plan_dft_1d (1 << order, input, output, FFTW_FORWARD, FFTW_ESTIMATE);
        slots[(size_t) Kind::real][(size_t) order].store (real, std::memory_order_release);
        slots[(size_t) Kind::complex][(size_t) order].store (complex, std::memory_order_release);
    }
    fftwf_free (output);
    fftwf_free (input);
}

void FftwPlans::markInUse (int order, Kind kind)
{
    const auto bit = std::uint32_t (1) << clampOrder (order);
    if ((inUse[(size_t) kind].fetch_or (bit, std::memory_order_acq_rel) & bit) == 0)
        newSize.signal();
}

void FftwPlans::publishMeasured (int order, fftwf_plan plan, Kind kind) noexcept
{
    if (plan != nullptr)
        slots[(size_t) kind][(size_t) clampOrder (order)].store (plan, std::memory_order_release);
}

#endif
