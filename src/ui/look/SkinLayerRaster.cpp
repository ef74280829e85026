#include "ui/look/SkinLayerRaster.h"
#include "ui/look/SkinLayerRasterBlend.h"

#include <algorithm>
#include <cstdint>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    // Beyond this many device pixels a side the helpers leave the drawing to JUCE.
    constexpr int maxSide = 8192;

    float getDeviceScale (juce::Graphics& g)
    {
        const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
        return std::isfinite (s) && s > 0.0f ? s : 0.0f;
    }

    /** Draws an image made at device resolution: the transform left after the context's own is a
        plain translation, which JUCE blits without resampling. */
    void blitDevicePixels (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<float> topLeft)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (topLeft));
    }

    struct StretchCache
    {
        juce::Image image;
        const void* source = nullptr;
        int generation = -1;
        std::vector<juce::uint16> rows; // the source rows stretched horizontally, in 1/256 steps
        std::vector<int> left;
        std::vector<float> weight;
    };

    StretchCache& getStretchCache()
    {
        static StretchCache cache;
        return cache;
    }

    /** The source rows stretched to the device width in the target's pixel layout: each pixel's
        channels, and its alpha repeated for every channel, so that a device row is two rows mixed
        and blended in one flat loop. */
    struct RowCache
    {
        const void* source = nullptr;
        int generation = -1, width = 0, stride = 0, sourceHeight = 0;
        std::vector<juce::uint8> colour, alpha;
    };

    RowCache& getRowCache()
    {
        static RowCache cache;
        return cache;
    }

    template <int stride>
    void stretchRowsIn (RowCache& cache, const juce::Image::BitmapData& in, int w, const std::vector<int>& left, const std::vector<int>& weight)
    {
        const auto rowValues = (size_t) (w * stride);
        const auto next = in.width > 1 ? in.pixelStride : 0;

        for (int r = 0; r < in.height; ++r)
        {
            const auto* line = in.getLinePointer (r);
            auto* colour = cache.colour.data() + rowValues * (size_t) r;
            auto* alpha = cache.alpha.data() + rowValues * (size_t) r;
            int x = 0;

           #if defined (__SSE2__)
            // One pixel's four channels in 16-bit lanes: a (256 - f) + b f stays below 65536.
            const auto zero = _mm_setzero_si128(), rounding = _mm_set1_epi16 (128);
            for (; x < w; ++x)
            {
                const auto* a = line + left[(size_t) x] * in.pixelStride;
                std::uint32_t first, second;
                std::memcpy (&first, a, 4);
                std::memcpy (&second, a + next, 4);
                const auto f = (short) weight[(size_t) x];
                const auto pa = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) first), zero);
                const auto pb = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) second), zero);
                const auto mixed = _mm_srli_epi16 (_mm_add_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (pa, _mm_set1_epi16 ((short) (256 - f))),
                                                                                 _mm_mullo_epi16 (pb, _mm_set1_epi16 (f))), rounding), 8);
                const auto bytes = (std::uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (mixed, zero));
                const auto a8 = (juce::uint8) (bytes >> 24);
                std::memcpy (colour + x * stride, &bytes, (size_t) stride);
                for (int c = 0; c < stride; ++c)
                    alpha[x * stride + c] = a8;
            }
           #endif

            for (; x < w; ++x)
            {
                const auto* a = line + left[(size_t) x] * in.pixelStride;
                const auto* b = a + next;
                const auto f = weight[(size_t) x];
                juce::uint8 mixed[4];
                for (int c = 0; c < 4; ++c)
                    mixed[c] = (juce::uint8) ((a[c] * (256 - f) + b[c] * f + 128) >> 8);
                for (int c = 0; c < stride; ++c)
                {
                    colour[x * stride + c] = mixed[c];
                    alpha[x * stride + c] = mixed[3];
                }
            }
        }
    }

    void stretchRows (RowCache& cache, const juce::Image& source, int w, int stride)
    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        const int sw = in.width, sh = in.height;
        const auto rowValues = (size_t) (w * stride);
        cache.colour.resize (rowValues * (size_t) sh);
        cache.alpha.resize (rowValues * (size_t) sh);

        static std::vector<int> left, weight;
        left.resize ((size_t) w);
        weight.resize ((size_t) w);
        for (int x = 0; x < w; ++x)
        {
            const auto sx = juce::jlimit (0.0f, (float) (sw - 1), ((float) x + 0.5f) * (float) sw / (float) w - 0.5f);
            const auto x0 = juce::jmin ((int) sx, sw - 2 < 0 ? 0 : sw - 2);
            left[(size_t) x] = x0;
            weight[(size_t) x] = sw > 1 ? juce::roundToInt (256.0f * (sx - (float) x0)) : 0;
        }

        if (stride == 3)
            stretchRowsIn<3> (cache, in, w, left, weight);
        else
            stretchRowsIn<4> (cache, in, w, left, weight);

        cache.source = source.getPixelData();
        cache.width = w;
        cache.stride = stride;
        cache.sourceHeight = sh;
    }

    /** A radial gradient of one colour whose alpha alone changes: the premultiplied colour at
        full strength and the strength at each stop (JUCE tweens premultiplied colours, so a stop
        of alpha 0 in another colour is this colour at strength 0). */
    struct Profile
    {
        juce::PixelARGB colour;
        float positions[4] {}, strengths[4] {};
        int stops = 0;
    };

    bool findProfile (const juce::ColourGradient& gradient, Profile& profile)
    {
        const auto n = gradient.getNumColours();
        if (n < 1 || n > 4)
            return false;

        juce::Colour strongest = gradient.getColour (0);
        for (int k = 1; k < n; ++k)
            if (gradient.getColour (k).getAlpha() > strongest.getAlpha())
                strongest = gradient.getColour (k);
        if (strongest.getAlpha() == 0)
            return false;

        for (int k = 0; k < n; ++k)
        {
            const auto c = gradient.getColour (k);
            if (c.getAlpha() != 0 && (c.getARGB() & 0xffffffu) != (strongest.getARGB() & 0xffffffu))
                return false;
            profile.positions[k] = (float) gradient.getColourPosition (k);
            profile.strengths[k] = c.getFloatAlpha() / strongest.getFloatAlpha();
        }
        profile.colour = strongest.getPixelARGB();
        profile.stops = n;
        return true;
    }

    /** Each pixel's strength (0..256) from its squared distance and its coverage. GCC keeps the
        selects of the plain loop as branches, so four pixels at a time are written out. */
    template <int stride>
    void profileStrengths (juce::uint16* out, const float* dx2, const float* spanTop, const float* spanBottom, int count,
                           float dy2, float top, const Profile& profile) noexcept
    {
        const auto bottom = top + 1.0f;
        const auto p1 = profile.stops > 1 ? profile.positions[1] : 1.0f;
        const auto s0 = profile.strengths[0], s1 = profile.stops > 1 ? profile.strengths[1] : s0;
        const auto p2 = profile.stops > 2 ? profile.positions[2] : 1.0f;
        const auto s2 = profile.stops > 2 ? profile.strengths[2] : s1;
        const auto slope1 = p1 > 0.0f ? (s1 - s0) / p1 : 0.0f;
        const auto slope2 = p2 > p1 ? (s2 - s1) / (p2 - p1) : 0.0f;

        auto strengthAt = [&] (float d)
        {
            return d < p1 ? s0 + slope1 * d : (d < p2 ? s1 + slope2 * (d - p1) : s2);
        };

        int i = 0;
       #if defined (__SSE2__)
        const auto vDy2 = _mm_set1_ps (dy2), vTop = _mm_set1_ps (top), vBottom = _mm_set1_ps (bottom);
        const auto vP1 = _mm_set1_ps (p1), vP2 = _mm_set1_ps (p2), vS0 = _mm_set1_ps (s0), vS1 = _mm_set1_ps (s1);
        const auto vS2 = _mm_set1_ps (s2), vSlope1 = _mm_set1_ps (slope1), vSlope2 = _mm_set1_ps (slope2);
        const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), full = _mm_set1_ps (256.0f), half = _mm_set1_ps (0.5f);
        auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };

        for (; i + 4 <= count; i += 4)
        {
            const auto d = _mm_sqrt_ps (_mm_add_ps (_mm_loadu_ps (dx2 + i), vDy2));
            const auto inner = _mm_add_ps (vS0, _mm_mul_ps (vSlope1, d));
            const auto middle = _mm_add_ps (vS1, _mm_mul_ps (vSlope2, _mm_sub_ps (d, vP1)));
            const auto strength = select (_mm_cmplt_ps (d, vP1), inner, select (_mm_cmplt_ps (d, vP2), middle, vS2));
            const auto coverage = _mm_sub_ps (_mm_min_ps (vBottom, _mm_loadu_ps (spanBottom + i)), _mm_max_ps (vTop, _mm_loadu_ps (spanTop + i)));
            const auto f = _mm_mul_ps (_mm_min_ps (one, _mm_max_ps (zero, coverage)), _mm_min_ps (one, _mm_max_ps (zero, strength)));
            // Each value repeated for the pixel's channels: four copies, of which a 3-byte pixel
            // keeps three (the next pixel's copies overwrite the fourth; the buffer has room).
            const auto packed = _mm_packs_epi32 (_mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (f, full), half)), _mm_setzero_si128());
            const auto pairs = _mm_unpacklo_epi16 (packed, packed);
            const auto low = _mm_unpacklo_epi32 (pairs, pairs), high = _mm_unpackhi_epi32 (pairs, pairs);
            auto* o = out + i * stride;
            if constexpr (stride == 4)
            {
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (o), low);
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (o + 8), high);
            }
            else
            {
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o), low);
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o + stride), _mm_srli_si128 (low, 8));
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o + 2 * stride), high);
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o + 3 * stride), _mm_srli_si128 (high, 8));
            }
        }
       #endif

        for (; i < count; ++i)
        {
            const auto d = std::sqrt (dx2[i] + dy2);
            const auto coverage = juce::jlimit (0.0f, 1.0f, juce::jmin (bottom, spanBottom[i]) - juce::jmax (top, spanTop[i]));
            const auto value = (juce::uint16) (coverage * juce::jlimit (0.0f, 1.0f, strengthAt (d)) * 256.0f + 0.5f);
            for (int c = 0; c < stride; ++c)
                out[i * stride + c] = value;
        }
    }

    ORVANTIS_VECTORISE void blendStrengthSpan (juce::uint8* dest, const juce::uint16* pattern, const juce::uint16* strength,
                                               size_t bytes, juce::uint16 alpha) noexcept
    {
        // 16-bit lanes hold every intermediate (255 x 256 at most).
        for (size_t j = 0; j < bytes; ++j)
        {
            const auto f = strength[j];
            const auto c = (juce::uint16) ((juce::uint16) (pattern[j] * f) >> 8);
            const auto a = (juce::uint16) ((juce::uint16) (alpha * f) >> 8);
            const auto v = (juce::uint16) (c + (juce::uint16) ((juce::uint16) (dest[j] * (juce::uint16) (256 - a)) >> 8));
            dest[j] = (juce::uint8) (v > 255 ? 255 : v);
        }
    }

    /** Blends a row of premultiplied pixels over the destination's. */
    template <int stride>
    void blendPixelRow (juce::uint8* dest, const juce::PixelARGB* source, int count) noexcept
    {
        for (int i = 0; i < count; ++i, dest += stride)
        {
            const auto p = source[i];
            const auto inverse = (juce::uint32) (256 - p.getAlpha());
            const juce::uint32 channels[4] = { p.getBlue(), p.getGreen(), p.getRed(), p.getAlpha() };
            for (int c = 0; c < stride; ++c)
                dest[c] = (juce::uint8) juce::jmin (255u, channels[c] + ((dest[c] * inverse) >> 8));
        }
    }

    ORVANTIS_VECTORISE void blendMixedSpan (juce::uint8* dest, const juce::uint8* c0, const juce::uint8* c1,
                                            const juce::uint8* a0, const juce::uint8* a1, size_t count,
                                            juce::uint16 fy, juce::uint16 opacity) noexcept
    {
        // 16-bit lanes hold every intermediate (255 x 256 at most).
        const auto gy = (juce::uint16) (256 - fy);
        for (size_t i = 0; i < count; ++i)
        {
            const auto c = (juce::uint16) ((juce::uint16) ((juce::uint16) (c0[i] * gy + c1[i] * fy + 128) >> 8) * opacity) >> 8;
            const auto a = (juce::uint16) ((juce::uint16) ((juce::uint16) (a0[i] * gy + a1[i] * fy + 128) >> 8) * opacity) >> 8;
            const auto v = (juce::uint16) (c + (juce::uint16) ((juce::uint16) (dest[i] * (juce::uint16) (256 - a)) >> 8));
            dest[i] = (juce::uint8) (v > 255 ? 255 : v);
        }
    }

    /** drawStretched straight into the target's pixels, the area's corner on the nearest pixel. */
    void blendStretched (SkinLayerRaster::DeviceTarget& target, const juce::Image& source, int generation,
                         juce::Rectangle<float> area, float opacity)
    {
        const auto device = area.transformedBy (target.getTransform());
        const auto ox = juce::roundToInt (device.getX()), oy = juce::roundToInt (device.getY());
        const auto w = juce::roundToInt (device.getWidth()), h = juce::roundToInt (device.getHeight());
        const auto visible = juce::Rectangle<int> (ox, oy, w, h).getIntersection (target.getClip());
        const auto op = (juce::uint16) juce::jlimit (0, 256, juce::roundToInt (256.0f * opacity));
        if (visible.isEmpty() || op == 0)
            return;

        const juce::Image::BitmapData dest (target.getImage(), juce::Image::BitmapData::readWrite);
        const auto stride = dest.pixelStride;
        auto& cache = getRowCache();
        if (cache.source != source.getPixelData() || cache.generation != generation || cache.width != w || cache.stride != stride)
        {
            stretchRows (cache, source, w, stride);
            cache.generation = generation;
        }

        const auto sh = cache.sourceHeight;
        const auto rowValues = (size_t) (w * stride);
        const auto first = (size_t) ((visible.getX() - ox) * stride);
        const auto count = (size_t) (visible.getWidth() * stride);

        for (int y = visible.getY(); y < visible.getBottom(); ++y)
        {
            const auto sy = juce::jlimit (0.0f, (float) (sh - 1), ((float) (y - oy) + 0.5f) * (float) sh / (float) h - 0.5f);
            const auto y0 = juce::jmin ((int) sy, sh - 2 < 0 ? 0 : sh - 2);
            const auto y1 = sh > 1 ? y0 + 1 : y0;
            const auto fy = (juce::uint16) juce::roundToInt ((sh > 1 ? sy - (float) y0 : 0.0f) * 256.0f);
            const auto row0 = rowValues * (size_t) y0 + first, row1 = rowValues * (size_t) y1 + first;
            blendMixedSpan (dest.getPixelPointer (visible.getX(), y), cache.colour.data() + row0, cache.colour.data() + row1,
                            cache.alpha.data() + row0, cache.alpha.data() + row1, count, fy, op);
        }
    }

    /** Bilinear stretch of an ARGB image (premultiplied channels interpolate alike) to w x h. */
    ORVANTIS_VECTORISE_BASELINE void stretchInto (StretchCache& cache, const juce::Image& source, int w, int h)
    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        const int sw = in.width, sh = in.height;

        cache.left.resize ((size_t) w);
        cache.weight.resize ((size_t) w);
        for (int x = 0; x < w; ++x)
        {
            const auto sx = juce::jlimit (0.0f, (float) (sw - 1), ((float) x + 0.5f) * (float) sw / (float) w - 0.5f);
            const auto x0 = juce::jmin ((int) sx, sw - 2 < 0 ? 0 : sw - 2);
            cache.left[(size_t) x] = x0;
            cache.weight[(size_t) x] = sw > 1 ? sx - (float) x0 : 0.0f;
        }

        const auto rowFloats = (size_t) w * 4;
        cache.rows.resize (rowFloats * (size_t) sh);
        for (int r = 0; r < sh; ++r)
        {
            const auto* line = in.getLinePointer (r);
            auto* out = cache.rows.data() + rowFloats * (size_t) r;
            for (int x = 0; x < w; ++x)
            {
                const auto* a = line + cache.left[(size_t) x] * in.pixelStride;
                const auto* b = sw > 1 ? a + in.pixelStride : a;
                const auto f = cache.weight[(size_t) x];
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] = (juce::uint16) juce::roundToInt (256.0f * ((float) a[c] + ((float) b[c] - (float) a[c]) * f));
            }
        }

        if (! cache.image.isValid() || cache.image.getWidth() != w || cache.image.getHeight() != h)
            cache.image = juce::Image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());

        const juce::Image::BitmapData dest (cache.image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            const auto sy = juce::jlimit (0.0f, (float) (sh - 1), ((float) y + 0.5f) * (float) sh / (float) h - 0.5f);
            const auto y0 = juce::jmin ((int) sy, sh - 2 < 0 ? 0 : sh - 2);
            const auto fy = (juce::uint32) juce::roundToInt ((sh > 1 ? sy - (float) y0 : 0.0f) * 256.0f);
            const auto* r0 = cache.rows.data() + rowFloats * (size_t) y0;
            const auto* r1 = sh > 1 ? r0 + rowFloats : r0;
            auto* line = dest.getLinePointer (y);

            // One flat integer loop over the row's channels, so the compiler can vectorise it.
            const auto gy = 256u - fy;
            for (size_t i = 0; i < rowFloats; ++i)
                line[i] = (juce::uint8) (((juce::uint32) r0[i] * gy + (juce::uint32) r1[i] * fy + 32768u) >> 16);
        }
    }
}

void SkinLayerRaster::fillRadialDisc (juce::Graphics& g, juce::Point<float> centre, float radius,
                                      juce::Colour inner, juce::Colour outer)
{
    fillEllipse (g, juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), centre, radius, inner, outer);
}

void SkinLayerRaster::fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Point<float> centre, float radius,
                                   juce::Colour inner, juce::Colour outer)
{
    fillEllipse (g, ellipse, juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
}

void SkinLayerRaster::fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, const juce::ColourGradient& gradient)
{
    const auto centre = gradient.point1;
    const auto radius = gradient.point1.getDistanceFrom (gradient.point2);
    if (! (radius > 0.0f) || ellipse.isEmpty())
        return;

    auto* target = DeviceTarget::find (g);
    const auto scale = target != nullptr ? target->getTransform().mat00 : getDeviceScale (g);
    const auto visible = target != nullptr ? ellipse.getIntersection (target->getClip().toFloat().transformedBy (target->getTransform().inverted()))
                                           : ellipse.getIntersection (g.getClipBounds().toFloat());
    if (visible.isEmpty())
        return;

    if (! (scale > 0.0f) || visible.getWidth() * scale > (float) maxSide || visible.getHeight() * scale > (float) maxSide
        || (target != nullptr && target->getTransform().mat11 != scale))
    {
        g.setGradientFill (gradient);
        g.fillEllipse (ellipse);
        return;
    }

    // The device pixels of the visible part, on a grid whose origin is the ellipse's corner.
    const auto i0 = (int) std::floor ((visible.getX() - ellipse.getX()) * scale);
    const auto j0 = (int) std::floor ((visible.getY() - ellipse.getY()) * scale);
    const auto w = (int) std::ceil ((visible.getRight() - ellipse.getX()) * scale) - i0;
    const auto h = (int) std::ceil ((visible.getBottom() - ellipse.getY()) * scale) - j0;
    if (w <= 0 || h <= 0)
        return;

    // Premultiplied colours tweened, as JUCE's own gradient tables are.
    std::array<juce::PixelARGB, 257> ramp;
    gradient.createLookupTable (ramp.data(), (int) ramp.size());
    const bool solid = gradient.getNumColours() > 0 && ! gradient.isInvisible()
                    && std::all_of (ramp.begin(), ramp.end(), [&] (auto p) { return p.getNativeARGB() == ramp[0].getNativeARGB(); });

    // Each column's vertical extent of the ellipse, in device pixels from the ellipse's top: the
    // coverage of a pixel is how much of its height lies inside, which anti-aliases the rim.
    const auto a = 0.5f * ellipse.getWidth() * scale, b = 0.5f * ellipse.getHeight() * scale;
    static std::vector<float> spanTop, spanBottom, columnDx;
    spanTop.resize ((size_t) w);
    spanBottom.resize ((size_t) w);
    columnDx.resize ((size_t) w);
    const auto toUnit = 1.0f / (radius * scale);
    const auto cx = (centre.x - ellipse.getX()) * scale, cy = (centre.y - ellipse.getY()) * scale;
    for (int i = 0; i < w; ++i)
    {
        const auto u = ((float) (i0 + i) + 0.5f - a) / a;
        const auto half = u * u < 1.0f ? b * std::sqrt (1.0f - u * u) : 0.0f;
        spanTop[(size_t) i] = b - half;
        spanBottom[(size_t) i] = b + half;
        const auto dx = ((float) (i0 + i) + 0.5f - cx) * toUnit;
        columnDx[(size_t) i] = dx * dx;
    }

    // Row j's pixels, left to right from column `from`: spans of full coverage in the one colour
    // of a solid fill go whole to solidSink, the rest are computed into `row`.
    static std::vector<juce::PixelARGB> row;
    row.resize ((size_t) w);
    auto walkRow = [&] (int j, auto&& rowSink, auto&& solidSink)
    {
        const auto top = (float) (j0 + j), bottom = top + 1.0f;
        const auto dy = (top + 0.5f - cy) * toUnit;
        const auto dy2 = dy * dy;
        int first = -1, last = -1;

        for (int i = 0; i < w; ++i)
        {
            const auto coverage = juce::jmin (bottom, spanBottom[(size_t) i]) - juce::jmax (top, spanTop[(size_t) i]);
            if (coverage <= 0.0f)
            {
                row[(size_t) i] = juce::PixelARGB (0, 0, 0, 0);
                continue;
            }
            if (first < 0)
                first = i;
            last = i + 1;

            if (solid && coverage >= 1.0f)
            {
                row[(size_t) i] = ramp[0];
                continue;
            }

            const auto d = juce::jmin (1.0f, std::sqrt (columnDx[(size_t) i] + dy2));
            auto p = ramp[(size_t) (d * 256.0f)];
            if (coverage < 1.0f)
                p.multiplyAlpha (coverage);
            row[(size_t) i] = p;
        }

        if (first < 0)
            return;

        if (solid)
        {
            // The covered part of a row of a convex shape is one run with its rim at both ends.
            int runStart = first, runEnd = last;
            while (runStart < runEnd && row[(size_t) runStart].getNativeARGB() != ramp[0].getNativeARGB()) ++runStart;
            while (runEnd > runStart && row[(size_t) (runEnd - 1)].getNativeARGB() != ramp[0].getNativeARGB()) --runEnd;
            rowSink (j, first, runStart);
            solidSink (j, runStart, runEnd);
            rowSink (j, runEnd, last);
            return;
        }
        rowSink (j, first, last);
    };

    const auto origin = juce::Point<float> (ellipse.getX() + (float) i0 / scale, ellipse.getY() + (float) j0 / scale);

    Profile profile;
    if (target != nullptr && findProfile (gradient, profile))
    {
        const auto device = origin.transformedBy (target->getTransform());
        const auto ox = juce::roundToInt (device.x), oy = juce::roundToInt (device.y);
        const auto clip = target->getClip();
        const juce::Image::BitmapData dest (target->getImage(), juce::Image::BitmapData::readWrite);
        const auto from = juce::jmax (0, clip.getX() - ox), to = juce::jmin (w, clip.getRight() - ox);
        if (to <= from)
            return;

        static std::vector<juce::uint16> strengths, pattern;
        const auto stride = dest.pixelStride;
        strengths.resize ((size_t) w * 4 + 4);
        pattern.resize ((size_t) w * 4);
        const juce::uint16 channels[4] = { profile.colour.getBlue(), profile.colour.getGreen(), profile.colour.getRed(), profile.colour.getAlpha() };
        for (size_t k = 0; k < pattern.size(); ++k)
            pattern[k] = channels[k % (size_t) stride];

        for (int j = juce::jmax (0, clip.getY() - oy); j < juce::jmin (h, clip.getBottom() - oy); ++j)
        {
            // Only the columns the row of the ellipse reaches.
            const auto top = (float) (j0 + j), bottom = top + 1.0f;
            auto left = from, right = to;
            while (left < right && (spanBottom[(size_t) left] <= top || spanTop[(size_t) left] >= bottom)) ++left;
            while (right > left && (spanBottom[(size_t) (right - 1)] <= top || spanTop[(size_t) (right - 1)] >= bottom)) --right;
            if (right <= left)
                continue;

            const auto dy = (top + 0.5f - cy) * toUnit;
            if (stride == 3)
                profileStrengths<3> (strengths.data(), columnDx.data() + left, spanTop.data() + left, spanBottom.data() + left,
                                     right - left, dy * dy, top, profile);
            else
                profileStrengths<4> (strengths.data(), columnDx.data() + left, spanTop.data() + left, spanBottom.data() + left,
                                     right - left, dy * dy, top, profile);
            blendStrengthSpan (dest.getPixelPointer (ox + left, oy + j), pattern.data(), strengths.data(),
                               (size_t) ((right - left) * stride), channels[3]);
        }
        return;
    }

    if (target != nullptr)
    {
        const auto device = origin.transformedBy (target->getTransform());
        const auto ox = juce::roundToInt (device.x), oy = juce::roundToInt (device.y);
        const auto clip = target->getClip();
        const juce::Image::BitmapData dest (target->getImage(), juce::Image::BitmapData::readWrite);
        const auto from = juce::jmax (0, clip.getX() - ox), to = juce::jmin (w, clip.getRight() - ox);

        for (int j = juce::jmax (0, clip.getY() - oy); j < juce::jmin (h, clip.getBottom() - oy); ++j)
            walkRow (j,
                     [&] (int r, int left, int right)
                     {
                         left = juce::jmax (left, from);
                         right = juce::jmin (right, to);
                         if (right <= left)
                             return;
                         auto* p = dest.getPixelPointer (ox + left, oy + r);
                         if (dest.pixelStride == 3)
                             blendPixelRow<3> (p, row.data() + left, right - left);
                         else
                             blendPixelRow<4> (p, row.data() + left, right - left);
                     },
                     [&] (int r, int left, int right)
                     {
                         Blend::solid (dest, juce::Rectangle<int> (ox + left, oy + r, right - left, 1).getIntersection (clip), ramp[0]);
                     });
        return;
    }

    static juce::Image scratch;
    if (! scratch.isValid() || scratch.getWidth() < w || scratch.getHeight() < h)
        scratch = juce::Image (juce::Image::ARGB, juce::jmax (w, scratch.isValid() ? scratch.getWidth() : 0),
                               juce::jmax (h, scratch.isValid() ? scratch.getHeight() : 0), false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData out (scratch, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
        for (int j = 0; j < h; ++j)
        {
            walkRow (j, [] (int, int, int) {}, [] (int, int, int) {});
            std::memcpy (out.getLinePointer (j), row.data(), (size_t) w * sizeof (juce::PixelARGB));
        }
    }

    blitDevicePixels (g, scratch.getClippedImage ({ 0, 0, w, h }), scale, origin);
}

void SkinLayerRaster::drawStretched (juce::Graphics& g, const juce::Image& source, int sourceGeneration,
                                     juce::Rectangle<float> area, float opacity)
{
    if (! source.isValid() || area.isEmpty() || ! (opacity > 0.0f))
        return;

    auto* target = DeviceTarget::find (g);
    const auto scale = target != nullptr ? target->getTransform().mat00 : getDeviceScale (g);
    const auto w = juce::roundToInt (area.getWidth() * scale);
    const auto h = juce::roundToInt (area.getHeight() * scale);
    const bool small = source.getWidth() <= maxSide && source.getHeight() <= maxSide;

    if (! (scale > 0.0f) || w < 2 || h < 2 || w > maxSide || h > maxSide || source.getFormat() != juce::Image::ARGB || ! small)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (juce::jmin (1.0f, opacity));
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (source, area, juce::RectanglePlacement::stretchToFit);
        return;
    }

    if (target != nullptr)
    {
        blendStretched (*target, source, sourceGeneration, area, opacity);
        return;
    }

    auto& cache = getStretchCache();
    const void* identity = source.getPixelData();
    if (cache.source != identity || cache.generation != sourceGeneration
        || ! cache.image.isValid() || cache.image.getWidth() != w || cache.image.getHeight() != h)
    {
        stretchInto (cache, source, w, h);
        cache.source = identity;
        cache.generation = sourceGeneration;
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jmin (1.0f, opacity));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (cache.image, juce::AffineTransform::scale (area.getWidth() / (float) w, area.getHeight() / (float) h)
                                             .translated (area.getX(), area.getY()));
}
