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

// The separation has an AVX-512 form, picked at run time (x86-64 with GCC or clang).
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #define ORVANTIS_PAIR_AVX512 1
 #include <immintrin.h>
#else
 #define ORVANTIS_PAIR_AVX512 0
#endif

namespace
{
    /** Both frames' powers at one bin from bin k (z) and bin n - k (w) of the transform:
        X = (Z[k] + conj Z[n-k]) / 2 and Y = (Z[k] - conj Z[n-k]) / 2i. The halves are exact, so
        they are applied to the powers. */
    inline void separate (float zr, float zi, float wr, float wi, float& first, float& second) noexcept
    {
        const float xr = zr + wr, xi = zi - wi, yr = zi + wi, yi = wr - zr;
        first = 0.25f * (xr * xr + xi * xi);
        second = 0.25f * (yr * yr + yi * yi);
    }

#if ORVANTIS_PAIR_AVX512
    /** Sixteen bins at a time: their mirror bins are sixteen consecutive ones read backwards, so
        two loads and a lane permute fetch them (the compiler leaves a backward interleaved read
        scalar). Returns the first bin not done. */
    __attribute__ ((target ("avx512f")))
    int separateAvx512 (const float* z, int n, float* first, float* second, int from, int to) noexcept
    {
        const __m512i even = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i odd = _mm512_add_epi32 (even, _mm512_set1_epi32 (1));
        const __m512i backEven = _mm512_sub_epi32 (_mm512_set1_epi32 (30), even);
        const __m512i backOdd = _mm512_add_epi32 (backEven, _mm512_set1_epi32 (1));
        const __m512 quarter = _mm512_set1_ps (0.25f);

        int k = from;
        for (; k + 16 <= to; k += 16)
        {
            const __m512 a = _mm512_loadu_ps (z + 2 * k), b = _mm512_loadu_ps (z + 2 * k + 16);
            const float* mirror = z + 2 * (n - k - 15);  // bins n - k - 15 .. n - k
            const __m512 c = _mm512_loadu_ps (mirror), d = _mm512_loadu_ps (mirror + 16);
            const __m512 zr = _mm512_permutex2var_ps (a, even, b), zi = _mm512_permutex2var_ps (a, odd, b);
            const __m512 wr = _mm512_permutex2var_ps (c, backEven, d), wi = _mm512_permutex2var_ps (c, backOdd, d);

            const __m512 xr = _mm512_add_ps (zr, wr), xi = _mm512_sub_ps (zi, wi);
            const __m512 yr = _mm512_add_ps (zi, wi), yi = _mm512_sub_ps (wr, zr);
            _mm512_storeu_ps (first + k, _mm512_mul_ps (quarter, _mm512_fmadd_ps (xr, xr, _mm512_mul_ps (xi, xi))));
            _mm512_storeu_ps (second + k, _mm512_mul_ps (quarter, _mm512_fmadd_ps (yr, yr, _mm512_mul_ps (yi, yi))));
        }
        return k;
    }

    bool hasAvx512() noexcept
    {
        static const bool has = __builtin_cpu_supports ("avx512f");
        return has;
    }
#endif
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

    int k = 1;
#if ORVANTIS_PAIR_AVX512
    if (hasAvx512())
        k = separateAvx512 (z, size, first, second, k, half);
#endif
    for (; k < half; ++k)
    {
        const int mirror = size - k;
        separate (z[2 * k], z[2 * k + 1], z[2 * mirror], z[2 * mirror + 1], first[k], second[k]);
    }
}
