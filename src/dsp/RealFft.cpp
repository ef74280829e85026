#include "dsp/RealFft.h"

#include <algorithm>
#include <complex>
#include <mutex>
#include <vector>

#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

#if JUCE_DSP_USE_STATIC_FFTW

struct RealFft::Impl
{
    explicit Impl (int n) : size (n)
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        input = fftwf_alloc_real ((size_t) n);
        output = fftwf_alloc_complex ((size_t) n / 2 + 1);
        // Out of place: FFTW's in-place real transforms allocate a buffer on every execution.
        plan = fftwf_plan_dft_r2c_1d (n, input, output, FFTW_ESTIMATE);
    }

    ~Impl()
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        fftwf_destroy_plan (plan);
        fftwf_free (output);
        fftwf_free (input);
    }

    void perform (float* data) noexcept
    {
        std::copy (data, data + size, input);
        fftwf_execute (plan);

        for (int i = 0; i <= size / 2; ++i)
            data[i] = std::hypot (output[i][0], output[i][1]);
        std::fill (data + size / 2 + 1, data + 2 * size, 0.0f);
    }

    void performPower (const float* data, float* power) noexcept
    {
        std::copy (data, data + size, input);
        fftwf_execute (plan);

        const float* bins = output[0];  // interleaved re, im
        for (int i = 0; i <= size / 2; ++i)
            power[i] = bins[2 * i] * bins[2 * i] + bins[2 * i + 1] * bins[2 * i + 1];
    }

    static std::mutex& plannerMutex()
    {
        static std::mutex m;
        return m;
    }

    int size;
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
};

const char* RealFft::getBackEndName() noexcept { return "FFTW"; }

#else

struct RealFft::Impl
{
    explicit Impl (int n) : size (n), fft (juce::roundToInt (std::log2 (n))), scratch ((size_t) n), spectrum ((size_t) n) {}

    void perform (float* data) noexcept
    {
        for (int i = 0; i < size; ++i)
            scratch[(size_t) i] = { data[i], 0.0f };

        auto* spectrum = reinterpret_cast<juce::dsp::Complex<float>*> (data);
        fft.perform (scratch.data(), spectrum, false);

        for (int i = 0; i <= size / 2; ++i)
            data[i] = std::abs (spectrum[i]);
        std::fill (data + size / 2 + 1, data + 2 * size, 0.0f);
    }

    void performPower (const float* data, float* power) noexcept
    {
        for (int i = 0; i < size; ++i)
            scratch[(size_t) i] = { data[i], 0.0f };

        fft.perform (scratch.data(), spectrum.data(), false);
        for (int i = 0; i <= size / 2; ++i)
            power[i] = std::norm (spectrum[(size_t) i]);
    }

    int size;
    juce::dsp::FFT fft;
    std::vector<juce::dsp::Complex<float>> scratch, spectrum;
};

const char* RealFft::getBackEndName() noexcept { return "JUCE"; }

#endif

RealFft::RealFft (int order)
    : size (1 << juce::jlimit (1, 16, order)),
      impl (std::make_unique<Impl> (size))
{
}

RealFft::~RealFft() = default;

void RealFft::performFrequencyOnlyForwardTransform (float* data) noexcept
{
    impl->perform (data);
}

void RealFft::performPowerSpectrum (const float* input, float* power) noexcept
{
    impl->performPower (input, power);
}
