#include "dsp/OctaveSmoothingStrategy.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
#if defined (__SSE2__)
    /** Each lane plus all lanes before it. */
    inline __m128 scanLanes (__m128 x) noexcept
    {
        x = _mm_add_ps (x, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (x), 4)));
        return _mm_add_ps (x, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (x), 8)));
    }

    inline __m128 lastLane (__m128 x) noexcept { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (3, 3, 3, 3)); }
#endif

    /** prefix[i + 1] = the sum of values[0..i], prefix[0] = 0. A plain running sum waits for
        each addition before the next (four cycles a bin, as long as the rest of the frame);
        eight bins are summed in registers at a time, so only one addition a block waits. */
    void runningSums (const float* values, float* prefix, size_t n) noexcept
    {
        prefix[0] = 0.0f;
        size_t i = 0;
#if defined (__SSE2__)
        __m128 carry = _mm_setzero_ps();
        for (; i + 8 <= n; i += 8)
        {
            const __m128 a = scanLanes (_mm_loadu_ps (values + i));
            const __m128 b = _mm_add_ps (scanLanes (_mm_loadu_ps (values + i + 4)), lastLane (a));
            const __m128 lower = _mm_add_ps (a, carry), upper = _mm_add_ps (b, carry);
            _mm_storeu_ps (prefix + i + 1, lower);
            _mm_storeu_ps (prefix + i + 5, upper);
            carry = lastLane (upper);
        }
#endif
        float sum = prefix[i];
        for (; i < n; ++i)
        {
            sum += values[i];
            prefix[i + 1] = sum;
        }
    }

    /** The mean of each bin's window from the running sums; a window that does not fit the
        spectrum leaves its bin as it is. Straight-line code, which the compiler turns into
        vector gathers where the machine has them. */
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)
    __attribute__ ((target_clones ("avx2", "default")))
#endif
    void windowMeans (const float* values, const std::pair<int, int>* windows, const float* prefix,
                      float* out, int first, int end, int n) noexcept
    {
        for (int i = first; i < end; ++i)
        {
            const int low = windows[i].first, high = windows[i].second;
            const bool fits = (low >= 0) & (high >= low) & (high < n);
            const int from = fits ? low : i, to = fits ? high : i;
            const float mean = (prefix[to + 1] - prefix[from]) / (float) (to - from + 1);
            out[i] = fits ? mean : values[i];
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
        windowMeans (values.data(), windows.data(), prefix.data(), out.data(), 1, (int) windowed, (int) n);
    for (size_t i = std::max<size_t> (windowed, 1); i < n; ++i)
        out[i] = values[i];

    std::swap (values, out);
}
