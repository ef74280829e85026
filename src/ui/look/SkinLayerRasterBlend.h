#pragma once

#include <cmath>

#include <juce_graphics/juce_graphics.h>

// GCC vectorises loops only from -O3 (clang already does at -O2), and the baseline x86-64 has
// no wide integer multiplies: the blend loops are also built for AVX2, picked at load time.
#if defined (__GNUC__) && ! defined (__clang__)
 #if defined (__x86_64__) && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)
  #define ORVANTIS_VECTORISE __attribute__ ((optimize ("tree-vectorize"), target_clones ("avx2", "default")))
 #else
  #define ORVANTIS_VECTORISE __attribute__ ((optimize ("tree-vectorize")))
 #endif
 #define ORVANTIS_VECTORISE_BASELINE __attribute__ ((optimize ("tree-vectorize")))
#else
 #define ORVANTIS_VECTORISE
 #define ORVANTIS_VECTORISE_BASELINE
#endif

/** The blend loops behind the skin layer helpers, on the bytes of an RGB or ARGB software image
    (blue, green, red and, for ARGB, alpha). They blend premultiplied colours the way JUCE's
    pixels do (d = s + d (256 - alpha) / 256), but as flat loops over a row's bytes that the
    compiler vectorises. Message thread (paint code). */
namespace SkinLayerRaster::Blend
{
    /** Beyond this many device pixels a side the helpers leave the drawing to JUCE. */
    constexpr int maxSide = 8192;

    /** Device pixels per logical pixel of the context, 0 where it gives none that can be used. */
    inline float deviceScaleOf (juce::Graphics& g)
    {
        const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
        return std::isfinite (s) && s > 0.0f ? s : 0.0f;
    }

    /** Blends one premultiplied colour over every pixel of the rectangle. */
    void solid (const juce::Image::BitmapData& dest, juce::Rectangle<int> area, juce::PixelARGB colour);

    /** Blends one premultiplied colour over a rectangle in device pixels (fractional edges are
        covered in part, as JUCE's anti-aliased rectangles are), within the clip. */
    void solidCovered (const juce::Image::BitmapData& dest, juce::Rectangle<float> area,
                       juce::Rectangle<int> clip, juce::PixelARGB colour);

    /** Blends a premultiplied colour over one pixel. */
    inline void pixel (juce::uint8* p, int pixelStride, juce::PixelARGB colour) noexcept
    {
        const auto inverse = 256u - colour.getAlpha();
        const juce::uint8 channels[4] = { colour.getBlue(), colour.getGreen(), colour.getRed(), colour.getAlpha() };
        for (int c = 0; c < pixelStride; ++c)
            p[c] = (juce::uint8) juce::jmin (255u, channels[c] + ((p[c] * inverse) >> 8));
    }
}
