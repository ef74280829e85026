/*
 * Computes the spectrum of a real frame through one of two interchangeable back ends chosen at
 * build time: FFTW with shared plans, or JUCE's complex FFT. Each keeps its buffers for the
 * object's lifetime and exposes the same interleaved bins, so the public methods need no knowledge
 * of which is in use. A caller fills the input, calls transform() and reads the spectrum, which
 * the next transform overwrites.
 */
#include "dsp/RealFft.h"

#include <algorithm>
#include <complex>
#include <vector>

#include "dsp/FftwPlans.h"

#if JUCE_DSP_USE_STATIC_FFTW

struct RealFft::Impl
{
    // Recovers the exponent from the size, 2048 giving 11, since plans are looked up by order.
    explicit Impl (int n) : order (juce::roundToInt (std::log2 (n)))
    {
        // Same allocator as the plans' own buffers: new-array execution needs their alignment.
        input = fftwf_alloc_real ((size_t) n);
        // A real frame's upper bins mirror the lower ones, so n/2 + 1 are enough: 1025 for 2048
        // points.
        output = fftwf_alloc_complex ((size_t) n / 2 + 1);
        std::fill (input, input + n, 0.0f);
        FftwPlans::get().markInUse (order);
    }

    ~Impl()
    {
        fftwf_free (output);
        fftwf_free (input);
    }

    void transform() noexcept
    {
        // Out of place: FFTW's in-place real transforms allocate a buffer on every execution.
        fftwf_execute_dft_r2c (FftwPlans::get().current (order), input, output);
    }

    float* getInput() noexcept { return input; }
    const float* getSpectrum() const noexcept { return output[0]; }

    int order;
    float* input = nullptr;
    fftwf_complex* output = nullptr;
};

const char* RealFft::getBackEndName() noexcept { return "FFTW"; }

#else

struct RealFft::Impl
{
    explicit Impl (int n)
        : size (n), fft (juce::roundToInt (std::log2 (n))), input ((size_t) n), scratch ((size_t) n), spectrum ((size_t) n)
    {
    }

    void transform() noexcept
    {
        // The imaginary parts are rewritten as zero each time, and the input itself is left
        // intact.
        for (int i = 0; i < size; ++i)
            scratch[(size_t) i] = { input[(size_t) i], 0.0f };
        fft.perform (scratch.data(), spectrum.data(), false);
    }

    float* getInput() noexcept { return input.data(); }
    // The standard lets an array of std::complex be read as alternating real and imaginary floats.
    const float* getSpectrum() const noexcept { return reinterpret_cast<const float*> (spectrum.data()); }

    int size;
    juce::dsp::FFT fft;
    std::vector<float> input;
    std::vector<juce::dsp::Complex<float>> scratch, spectrum;
};

const char* RealFft::getBackEndName() noexcept { return "JUCE"; }

#endif

// size is declared before impl and so is initialised first, which the Impl construction relies on.
// Order 0 becomes 2 points and order 20 becomes 65536.
RealFft::RealFft (int order)
    : size (1 << juce::jlimit (1, 16, order)),
      impl (std::make_unique<Impl> (size))
{
}

RealFft::~RealFft() = default;

float* RealFft::getInput() noexcept { return impl->getInput(); }
void RealFft::transform() noexcept { impl->transform(); }
const float* RealFft::getSpectrum() const noexcept { return impl->getSpectrum(); }

void RealFft::performFrequencyOnlyForwardTransform (float* data) noexcept
{
    std::copy (data, data + size, impl->getInput());
    impl->transform();

    const float* bins = impl->getSpectrum();  // interleaved re, im
    for (int i = 0; i <= size / 2; ++i)
        data[i] = std::hypot (bins[2 * i], bins[2 * i + 1]);
    // For size 8 the magnitudes fill entries 0 to 4 and zeros fill 5 to 15.
    std::fill (data + size / 2 + 1, data + 2 * size, 0.0f);
}

void RealFft::performPowerSpectrum (const float* input, float* power) noexcept
{
    std::copy (input, input + size, impl->getInput());
    impl->transform();

    const float* bins = impl->getSpectrum();
    // No scaling by size is applied; a bin of 3 + 4i gives 25.
    for (int i = 0; i <= size / 2; ++i)
        power[i] = bins[2 * i] * bins[2 * i] + bins[2 * i + 1] * bins[2 * i + 1];
}
