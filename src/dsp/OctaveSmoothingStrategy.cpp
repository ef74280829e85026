#include "dsp/OctaveSmoothingStrategy.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// The window means have an AVX-512 form, picked at run time (x86-64 with GCC or clang).
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #define ORVANTIS_SMOOTHING_AVX512 1
 #include <immintrin.h>
#else
 #define ORVANTIS_SMOOTHING_AVX512 0
#endif

namespace
{
#if ORVANTIS_SMOOTHING_AVX512
    bool hasAvx512() noexcept
    {
        static const bool has = __builtin_cpu_supports ("avx512f");
        return has;
    }
#endif

#if defined (__SSE2__)
    /** Each lane plus all lanes before it. */
    inline __m128 scanLanes (__m128 x) noexcept
    {
        x = _mm_add_ps (x, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (x), 4)));
        return _mm_add_ps (x, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (x), 8)));
    }

    inline __m128 lastLane (__m128 x) noexcept { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (3, 3, 3, 3)); }
#endif

#if ORVANTIS_SMOOTHING_AVX512
    /** The AVX-512 form of the running sums below: sixteen bins at a time. Returns the number of
        values summed. */
    __attribute__ ((target ("avx512f")))
    size_t runningSumsAvx512 (const float* values, float* prefix, size_t n) noexcept
    {
        const __m512i zero = _mm512_setzero_si512(), lastLane = _mm512_set1_epi32 (15);
        __m512 carry = _mm512_setzero_ps();
        size_t i = 0;
        for (; i + 16 <= n; i += 16)
        {
            // Each lane plus the 1, 2, 4 and 8 lanes before it: the sums within the block.
            __m512i x = _mm512_castps_si512 (_mm512_loadu_ps (values + i));
            x = _mm512_castps_si512 (_mm512_add_ps (_mm512_castsi512_ps (x), _mm512_castsi512_ps (_mm512_alignr_epi32 (x, zero, 15))));
            x = _mm512_castps_si512 (_mm512_add_ps (_mm512_castsi512_ps (x), _mm512_castsi512_ps (_mm512_alignr_epi32 (x, zero, 14))));
            x = _mm512_castps_si512 (_mm512_add_ps (_mm512_castsi512_ps (x), _mm512_castsi512_ps (_mm512_alignr_epi32 (x, zero, 12))));
            const __m512 sums = _mm512_add_ps (_mm512_castsi512_ps (x), _mm512_castsi512_ps (_mm512_alignr_epi32 (x, zero, 8)));
            _mm512_storeu_ps (prefix + i + 1, _mm512_add_ps (sums, carry));
            carry = _mm512_add_ps (carry, _mm512_permutexvar_ps (lastLane, sums));
        }
        return i;
    }
#endif

    /** prefix[i + 1] = the sum of values[0..i], prefix[0] = 0. A plain running sum waits for
        each addition before the next (four cycles a bin, as long as the rest of the frame); a
        block of bins is summed in registers at a time, and the carry into the next block is the
        only addition that waits for the one before. */
    void runningSums (const float* values, float* prefix, size_t n) noexcept
    {
        prefix[0] = 0.0f;
        size_t i = 0;
#if ORVANTIS_SMOOTHING_AVX512
        if (hasAvx512())
            i = runningSumsAvx512 (values, prefix, n);
#endif
#if defined (__SSE2__)
        __m128 carry = _mm_set1_ps (prefix[i]);
        for (; i + 8 <= n; i += 8)
        {
            const __m128 a = scanLanes (_mm_loadu_ps (values + i));
            const __m128 b = _mm_add_ps (scanLanes (_mm_loadu_ps (values + i + 4)), lastLane (a));
            _mm_storeu_ps (prefix + i + 1, _mm_add_ps (a, carry));
            _mm_storeu_ps (prefix + i + 5, _mm_add_ps (b, carry));
            carry = _mm_add_ps (carry, lastLane (b));
        }
#endif
        float sum = prefix[i];
        for (; i < n; ++i)
        {
            sum += values[i];
            prefix[i + 1] = sum;
        }
    }

    /** The mean of one bin's window from the running sums; a window that does not fit the
        spectrum leaves its bin as it is. */
    inline float windowMean (const float* values, std::pair<int, int> window, const float* prefix, int i, int n) noexcept
    {
        const int low = window.first, high = window.second;
        const bool fits = (low >= 0) & (high >= low) & (high < n);
        const int from = fits ? low : i, to = fits ? high : i;
        const float mean = (prefix[to + 1] - prefix[from]) / (float) (to - from + 1);
        return fits ? mean : values[i];
    }

#if ORVANTIS_SMOOTHING_AVX512
    /** 32 running sums from base on; those past the end of the sums read as zero. */
    __attribute__ ((target ("avx512f")))
    inline void loadSums (const float* prefix, int prefixSize, int base, __m512& lower, __m512& upper) noexcept
    {
        const int available = std::clamp (prefixSize - base, 0, 32);
        const auto lowerMask = (__mmask16) ((1u << std::min (available, 16)) - 1u);
        const auto upperMask = (__mmask16) ((1u << std::max (available - 16, 0)) - 1u);
        lower = _mm512_maskz_loadu_ps (lowerMask, prefix + base);
        upper = _mm512_maskz_loadu_ps (upperMask, prefix + std::min (base + 16, prefixSize));
    }

    /** Sixteen bins at a time. Their window edges move by at most a bin or two from one bin to
        the next, so each edge's running sums lie among 32 consecutive ones: two plain loads and a
        lane permute fetch them, where gathers (the compiler's choice for indexed loads, and slow
        on AMD's cores) would take three times as long. A block whose windows do not fit or jump
        further is left to the caller. The arithmetic is the scalar form's, so the means are the
        same to the bit. Returns the first bin not written. */
    __attribute__ ((target ("avx512f")))
    int windowMeansAvx512 (const std::pair<int, int>* windows, const float* prefix, int prefixSize,
                           float* out, int first, int end, int n) noexcept
    {
        static_assert (sizeof (std::pair<int, int>) == 2 * sizeof (int));
        const __m512i evenLanes = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i oddLanes = _mm512_add_epi32 (evenLanes, _mm512_set1_epi32 (1));
        const __m512i one = _mm512_set1_epi32 (1), zero = _mm512_setzero_si512();
        const __m512i span = _mm512_set1_epi32 (32), size = _mm512_set1_epi32 (n);

        int i = first;
        for (; i + 16 <= end; i += 16)
        {
            const auto* pairs = reinterpret_cast<const int*> (windows + i);
            const __m512i a = _mm512_loadu_si512 (pairs), b = _mm512_loadu_si512 (pairs + 16);
            const __m512i low = _mm512_permutex2var_epi32 (a, evenLanes, b);
            const __m512i high = _mm512_permutex2var_epi32 (a, oddLanes, b);
            const __m512i end1 = _mm512_add_epi32 (high, one);

            // The first bin's edges are the blocks' lowest (checked below through the offsets).
            const int lowBase = pairs[0], endBase = pairs[1] + 1;
            const __m512i lowOffsets = _mm512_sub_epi32 (low, _mm512_set1_epi32 (lowBase));
            const __m512i endOffsets = _mm512_sub_epi32 (end1, _mm512_set1_epi32 (endBase));

            const __mmask16 fits = _mm512_cmpge_epi32_mask (low, zero) & _mm512_cmpge_epi32_mask (high, low)
                                   & _mm512_cmplt_epi32_mask (high, size)
                                   & _mm512_cmplt_epu32_mask (lowOffsets, span) & _mm512_cmplt_epu32_mask (endOffsets, span);
            if (fits != 0xffff)
                break;

            __m512 lowLower, lowUpper, endLower, endUpper;
            if (endBase + 32 <= prefixSize)  // and so lowBase, which is at most endBase
            {
                lowLower = _mm512_loadu_ps (prefix + lowBase);
                lowUpper = _mm512_loadu_ps (prefix + lowBase + 16);
                endLower = _mm512_loadu_ps (prefix + endBase);
                endUpper = _mm512_loadu_ps (prefix + endBase + 16);
            }
            else
            {
                loadSums (prefix, prefixSize, lowBase, lowLower, lowUpper);
                loadSums (prefix, prefixSize, endBase, endLower, endUpper);
            }
            const __m512 below = _mm512_permutex2var_ps (lowLower, lowOffsets, lowUpper);
            const __m512 through = _mm512_permutex2var_ps (endLower, endOffsets, endUpper);
            const __m512 count = _mm512_cvtepi32_ps (_mm512_sub_epi32 (end1, low));
            _mm512_storeu_ps (out + i, _mm512_div_ps (_mm512_sub_ps (through, below), count));
        }
        return i;
    }

#endif

    void windowMeans (const float* values, const std::pair<int, int>* windows, const float* prefix, int prefixSize,
                      float* out, int first, int end, int n) noexcept
    {
        for (int i = first; i < end;)
        {
#if ORVANTIS_SMOOTHING_AVX512
            if (hasAvx512())
                i = windowMeansAvx512 (windows, prefix, prefixSize, out, i, end, n);
#endif
            // A block the vector form left, or the tail: one bin, then the vector form again.
            if (i < end)
            {
                out[i] = windowMean (values, windows[i], prefix, i, n);
                ++i;
            }
        }
    }
}

OctaveSmoothingStrategy::OctaveSmoothingStrategy (float bandFactor)
    : factor (std::isfinite (bandFactor) && bandFactor >= 1.0f ? bandFactor : 1.0f)
{
}

void OctaveSmoothingStrategy::prepare (int numBins, double sampleRate, int fftSize, BandWindows& windows)
{
    numBins = std::max (0, numBins);
    windows.resize ((size_t) numBins);
    if (numBins == 0 || fftSize <= 0)
        return;

    windows[0] = { 0, 0 };

    // The bin width cancels out; it is kept so that the bands round the way a frequency-based
    // computation in single precision does.
    const float binWidth = (float) sampleRate / (float) fftSize;
    if (! (binWidth > 0.0f) || ! std::isfinite (binWidth))
    {
        for (int i = 1; i < numBins; ++i)
            windows[(size_t) i] = { i, i };
        return;
    }

    for (int i = 1; i < numBins; ++i)
    {
        const float centre = (float) i * binWidth;
        int low = (int) (centre / factor / binWidth);
        if (low < 2)
            low = 1;
        const int high = std::min ((int) (factor * centre / binWidth), numBins - 1);
        windows[(size_t) i] = { low, std::max (low, high) };
    }
}

void OctaveSmoothingStrategy::apply (std::vector<float>& values, const BandWindows& windows,
                                     std::vector<float>& prefix, std::vector<float>& out)
{
    const size_t n = values.size();
    if (n == 0 || &values == &out || prefix.size() < n + 1 || out.size() < n)
        return;

    runningSums (values.data(), prefix.data(), n);

    out[0] = values[0];
    const size_t windowed = std::min (windows.size(), n);
    if (windowed > 1)
        windowMeans (values.data(), windows.data(), prefix.data(), (int) prefix.size(), out.data(), 1, (int) windowed, (int) n);
    for (size_t i = std::max<size_t> (windowed, 1); i < n; ++i)
        out[i] = values[i];

    std::swap (values, out);
}
