#include "ui/look/OpaqueRowCopy.h"

#include <cstring>

#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
 #include <immintrin.h>
 #define ORVANTIS_ROW_COPY_AVX2 1
#else
 #define ORVANTIS_ROW_COPY_AVX2 0
#endif

namespace
{
// The fast loops write the bytes in JUCE's little-endian order: B, G, R (and A) in memory.
constexpr bool packedLayoutIsBgra = juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexG == 1
                                 && juce::PixelARGB::indexR == 2 && juce::PixelARGB::indexA == 3
                                 && juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexG == 1
                                 && juce::PixelRGB::indexR == 2;

template <typename DestPixel, typename SrcPixel>
void blendRow (juce::uint8* dest, int destStride, const juce::uint8* src, int srcStride, int width) noexcept
{
    for (int x = 0; x < width; ++x, dest += destStride, src += srcStride)
        reinterpret_cast<DestPixel*> (dest)->blend (*reinterpret_cast<const SrcPixel*> (src));
}

#if ORVANTIS_ROW_COPY_AVX2
bool cpuHasAvx2() noexcept
{
    static const bool has = __builtin_cpu_supports ("avx2");
    return has;
}

/** Eight pixels a step: each 128-bit lane takes four 3-byte pixels and spreads them to 4 bytes.
    Returns the number of pixels done; the rest is left to the plain loop. */
__attribute__ ((target ("avx2")))
int rgbToArgbAvx2 (juce::uint8* dest, const juce::uint8* src, int width) noexcept
{
    const auto spread = _mm256_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto alpha = _mm256_set1_epi32 ((int) 0xff000000u);

    // The upper lane's load reads 16 bytes from pixel x + 4: it must stay inside the row.
    int x = 0;
    for (; x + 10 <= width; x += 8)
    {
        const auto lo = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + 3 * x));
        const auto hi = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + 3 * x + 12));
        const auto both = _mm256_inserti128_si256 (_mm256_castsi128_si256 (lo), hi, 1);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dest + 4 * x),
                             _mm256_or_si256 (_mm256_shuffle_epi8 (both, spread), alpha));
    }
    return x;
}
#endif
} // namespace

namespace OpaqueRowCopy
{
void rgbToArgbPlain (juce::uint8* dest, const juce::uint8* src, int width) noexcept
{
    for (int x = 0; x < width; ++x, src += 3, dest += 4)
    {
        const juce::uint32 v = 0xff000000u | ((juce::uint32) src[2] << 16) | ((juce::uint32) src[1] << 8) | src[0];
        std::memcpy (dest, &v, sizeof (v));
    }
}

void rgbToArgb (juce::uint8* dest, const juce::uint8* src, int width) noexcept
{
    int done = 0;
#if ORVANTIS_ROW_COPY_AVX2
    if (cpuHasAvx2())
        done = rgbToArgbAvx2 (dest, src, width);
#endif
    rgbToArgbPlain (dest + 4 * done, src + 3 * done, width - done);
}

void copyRow (juce::uint8* dest, juce::Image::PixelFormat destFormat, int destStride,
              const juce::uint8* src, juce::Image::PixelFormat srcFormat, int srcStride, int width) noexcept
{
    if (width <= 0)
        return;

    if (destFormat == srcFormat && destStride == srcStride)
    {
        std::memcpy (dest, src, (size_t) width * (size_t) srcStride);
        return;
    }

    if (packedLayoutIsBgra && destFormat == juce::Image::ARGB && srcFormat == juce::Image::RGB
        && destStride == 4 && srcStride == 3)
    {
        rgbToArgb (dest, src, width);
        return;
    }

    // Any other layout: JUCE's own pixel blend, which at full opacity is a copy.
    if (destFormat == juce::Image::ARGB)
    {
        if (srcFormat == juce::Image::RGB)
            blendRow<juce::PixelARGB, juce::PixelRGB> (dest, destStride, src, srcStride, width);
        else
            blendRow<juce::PixelARGB, juce::PixelARGB> (dest, destStride, src, srcStride, width);
    }
    else
    {
        if (srcFormat == juce::Image::RGB)
            blendRow<juce::PixelRGB, juce::PixelRGB> (dest, destStride, src, srcStride, width);
        else
            blendRow<juce::PixelRGB, juce::PixelARGB> (dest, destStride, src, srcStride, width);
    }
}
} // namespace OpaqueRowCopy
