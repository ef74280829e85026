#include "dsp/OctaveSmoothingStrategy.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

    constexpr int blockSize = 16;
    // Room past the last running sum for the two sixteen-lane loads of a block's last edge.
    constexpr size_t sumsPadding = 2 * blockSize;

#if ORVANTIS_SMOOTHING_AVX512
    /** One planned block of sixteen bins. Two plain loads and a lane permute per edge fetch
        the running sums, where gathers (the compiler's choice for indexed loads, and slow on
        AMD's cores) took three times as long. The arithmetic is the scalar form's, so the means
        are the same to the bit. */
    __attribute__ ((target ("avx512f")))
    void blockMeansAvx512 (const float* prefix, int lowBase, int endBase, const std::uint8_t* lowOffsets,
                           const std::uint8_t* endOffsets, float* out) noexcept
    {
        // The masked forms: GCC 12 warns of the unmasked ones' undefined source inside its own header.
        const __mmask16 all = 0xffff;
        const __m512i low = _mm512_maskz_cvtepu8_epi32 (all, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lowOffsets)));
        const __m512i end = _mm512_maskz_cvtepu8_epi32 (all, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (endOffsets)));
        const __m512 below = _mm512_permutex2var_ps (_mm512_loadu_ps (prefix + lowBase), low, _mm512_loadu_ps (prefix + lowBase + 16));
        const __m512 through = _mm512_permutex2var_ps (_mm512_loadu_ps (prefix + endBase), end, _mm512_loadu_ps (prefix + endBase + 16));
        const __m512i widths = _mm512_add_epi32 (_mm512_set1_epi32 (endBase - lowBase), _mm512_sub_epi32 (end, low));
        _mm512_storeu_ps (out, _mm512_div_ps (_mm512_sub_ps (through, below), _mm512_maskz_cvtepi32_ps (all, widths)));
    }
#endif
}

OctaveSmoothingStrategy::OctaveSmoothingStrategy (float bandFactor)
    : factor (std::isfinite (bandFactor) && bandFactor >= 1.0f ? bandFactor : 1.0f)
{
}

void OctaveSmoothingStrategy::prepare (int numBins, double sampleRate, int fftSize)
{
    numBins = std::max (0, numBins);
    windows.resize ((size_t) numBins);
    if (numBins > 0)
        windows[0] = { 0, 0 };

    // The bin width cancels out; it is kept so that the bands round the way a frequency-based
    // computation in single precision does.
    const float binWidth = fftSize > 0 ? (float) sampleRate / (float) fftSize : 0.0f;
    const bool usable = binWidth > 0.0f && std::isfinite (binWidth);
    for (int i = 1; i < numBins; ++i)
    {
        if (! usable)
        {
            windows[(size_t) i] = { i, i };
            continue;
        }
        const float centre = (float) i * binWidth;
        int low = (int) (centre / factor / binWidth);
        if (low < 2)
            low = 1;
        const int high = std::min ((int) (factor * centre / binWidth), numBins - 1);
        windows[(size_t) i] = { low, std::max (low, high) };
    }

    planBlocks();
}

void OctaveSmoothingStrategy::setBandWindows (BandWindows bands)
{
    windows = std::move (bands);
    planBlocks();
}

void OctaveSmoothingStrategy::planBlocks()
{
    const int n = (int) windows.size();
    prefix.assign ((size_t) n + 1 + sumsPadding, 0.0f);
    blocks.assign ((size_t) std::max (0, n - 1) / blockSize, Block {});

    const auto fits = [n] (std::pair<int, int> w) { return w.first >= 0 && w.second >= w.first && w.second < n; };
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const auto* bands = windows.data() + 1 + b * blockSize;
        Block block;
        block.lowBase = bands[0].first;
        block.endBase = bands[0].second + 1;
        bool planned = fits (bands[0]);
        for (int k = 0; k < blockSize && planned; ++k)
        {
            const int low = bands[k].first - block.lowBase, end = bands[k].second + 1 - block.endBase;
            planned = fits (bands[k]) && low >= 0 && low < 2 * blockSize && end >= 0 && end < 2 * blockSize;
            block.lowOffsets[(size_t) k] = (std::uint8_t) low;
            block.endOffsets[(size_t) k] = (std::uint8_t) end;
        }
        if (planned)
            blocks[b] = block;
    }
}

void OctaveSmoothingStrategy::apply (std::vector<float>& values, std::vector<float>& out)
{
    const size_t n = values.size();
    if (n == 0 || n != windows.size() || &values == &out || out.size() < n)
        return;

    runningSums (values.data(), prefix.data(), n);
    out[0] = values[0];

    size_t i = 1;
#if ORVANTIS_SMOOTHING_AVX512
    if (hasAvx512())
    {
        for (const auto& block : blocks)
        {
            if (block.lowBase >= 0)
                blockMeansAvx512 (prefix.data(), block.lowBase, block.endBase, block.lowOffsets.data(),
                                  block.endOffsets.data(), out.data() + i);
            else
                for (size_t k = i; k < i + blockSize; ++k)
                    out[k] = windowMean (values.data(), windows[k], prefix.data(), (int) k, (int) n);
            i += blockSize;
        }
    }
#endif
    for (; i < n; ++i)
        out[i] = windowMean (values.data(), windows[i], prefix.data(), (int) i, (int) n);

    std::swap (values, out);
}
