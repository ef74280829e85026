#include "dsp/RealFftPair.h"

#include <algorithm>
#include <vector>

#include "dsp/FftwPlans.h"

#if JUCE_DSP_USE_STATIC_FFTW

struct RealFftPair::Impl
{
    explicit Impl (int n) : order (juce::roundToInt (std::log2 (n)))
    {
        // Same allocator as the plans' own buffers: new-array execution needs their alignment.
        input = fftwf_alloc_complex ((size_t) n);
        output = fftwf_alloc_complex ((size_t) n);
        std::fill (input[0], input[0] + 2 * n, 0.0f);
        std::fill (output[0], output[0] + 2 * n, 0.0f);
        FftwPlans::get().markInUse (order, FftwPlans::Kind::complex);
    }

    ~Impl()
    {
        fftwf_free (output);
        fftwf_free (input);
    }

    void transform() noexcept
    {
        fftwf_execute_dft (FftwPlans::get().current (order, FftwPlans::Kind::complex), input, output);
    }

    float* getInput() noexcept { return input[0]; }
    const float* getSpectrum() const noexcept { return output[0]; }

    int order;
    fftwf_complex* input = nullptr;
    fftwf_complex* output = nullptr;
};

#else

struct RealFftPair::Impl
{
    explicit Impl (int n)
        : fft (juce::roundToInt (std::log2 (n))), input ((size_t) n), spectrum ((size_t) n)
    {
    }

    void transform() noexcept { fft.perform (input.data(), spectrum.data(), false); }

    float* getInput() noexcept { return reinterpret_cast<float*> (input.data()); }
    const float* getSpectrum() const noexcept { return reinterpret_cast<const float*> (spectrum.data()); }

    juce::dsp::FFT fft;
    std::vector<juce::dsp::Complex<float>> input, spectrum;
};

#endif

namespace
{
    /** Bins 1..count - 1 of both frames, where bin k of the transform z pairs with bin n - k,
        read backwards from mirror (the end of z). Built for the widest vectors, picked at load time. */
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)
    __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#endif
    void separatePowers (const float* __restrict z, const float* __restrict mirror, float* __restrict first,
                         float* __restrict second, int count) noexcept
    {
        for (int k = 1; k < count; ++k)
        {
            const float zr = z[2 * k], zi = z[2 * k + 1];
            const float wr = mirror[-2 * k], wi = mirror[-2 * k + 1];
            // X = (Z[k] + conj Z[n-k]) / 2 and Y = (Z[k] - conj Z[n-k]) / 2i: the halves are
            // exact, so they are applied to the powers.
            const float xr = zr + wr, xi = zi - wi, yr = zi + wi, yi = wr - zr;
            first[k] = 0.25f * (xr * xr + xi * xi);
            second[k] = 0.25f * (yr * yr + yi * yi);
        }
    }
}

RealFftPair::RealFftPair (int order)
    : size (1 << juce::jlimit (1, 16, order)),
      impl (std::make_unique<Impl> (size))
{
}

RealFftPair::~RealFftPair() = default;

float* RealFftPair::getInput() noexcept { return impl->getInput(); }
void RealFftPair::transform() noexcept { impl->transform(); }
const float* RealFftPair::getSpectrum() const noexcept { return impl->getSpectrum(); }

void RealFftPair::getPowerSpectra (float* first, float* second) const noexcept
{
    const float* z = impl->getSpectrum();
    const int half = size / 2;

    // 0 Hz and Nyquist are their own mirror: the frames' parts are the real and imaginary parts.
    for (int k : { 0, half })
    {
        const float re = z[2 * k], im = z[2 * k + 1];
        first[k] = re * re;
        second[k] = im * im;
    }
    separatePowers (z, z + 2 * size, first, second, half);
}
