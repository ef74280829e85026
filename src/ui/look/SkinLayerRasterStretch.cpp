// The stretched pictures of the skin layers (the DnB fields): bilinear stretches cached at
// device resolution, or blended straight into the composed frame.

#include "ui/look/SkinLayerRaster.h"
#include "ui/look/SkinLayerRasterBlend.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

using SkinLayerRaster::Blend::deviceScaleOf;
using SkinLayerRaster::Blend::maxSide;

namespace
{
    // Stretches a small ARGB picture bilinearly to device size and keeps the costly part between
    // draws. With a DeviceTarget, drawStretched goes to blendStretched, which caches the source
    // rows stretched horizontally and mixes two of them for each device row while blending.
    // Without one, stretchInto builds a whole image that JUCE then draws almost pixel for pixel.
    // Both caches are static and hold one picture each, so sources or sizes drawn in alternation
    // are stretched again each time. The source's pixel data address and the caller's generation
    // identify a picture, so the generation must change when its pixels are edited in place.
    struct StretchCache
    {
        juce::Image image;
        // Only compared, never read through. It starts as null, which no valid source matches, so
        // the first draw always stretches.
        const void* source = nullptr;
        int generation = -1;
        std::vector<juce::uint16> rows; // the source rows stretched horizontally, in 1/256 steps
        // For each device column, the left of the two source columns it mixes, and the share of
        // the right one from 0 to 1.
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
        // The target height is not part of the key: rows are stretched only sideways here, so a
        // change of height or position reuses them.
        const void* source = nullptr;
        int generation = -1, width = 0, stride = 0, sourceHeight = 0;
        // sourceHeight rows of width * stride bytes each, laid out alike, so one offset serves
        // both.
        std::vector<juce::uint8> colour, alpha;
    };

    RowCache& getRowCache()
    {
        static RowCache cache;
        return cache;
    }

    // Reads four bytes of each source pixel whatever the target's stride, so the source must be
    // ARGB. For an RGB target the colour rows drop the alpha byte, and the alpha rows still keep
    // it.
    template <int stride>
    void stretchRowsIn (RowCache& cache, const juce::Image::BitmapData& in, int w, const std::vector<int>& left, const std::vector<int>& weight)
    {
        const auto rowValues = (size_t) (w * stride);
        // A source one column wide mixes its pixel with itself instead of reading past the row.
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
            // Handles the whole row where SSE2 is present, leaving the plain loop below nothing to
            // do; both give the same bytes.
            for (; x < w; ++x)
            {
                const auto* a = line + left[(size_t) x] * in.pixelStride;
                std::uint32_t first, second;
                std::memcpy (&first, a, 4);
                std::memcpy (&second, a + next, 4);
                const auto f = (short) weight[(size_t) x];
                const auto pa = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) first), zero);
                const auto pb = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) second), zero);
                // The largest sum is 255 * 256 + 128 = 65408. It exceeds a signed lane, so the
                // shift must be the logical one. Mixing 0 and 255 at f = 128 gives 32768 >> 8 =
                // 128.
                const auto mixed = _mm_srli_epi16 (_mm_add_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (pa, _mm_set1_epi16 ((short) (256 - f))),
                                                                                 _mm_mullo_epi16 (pb, _mm_set1_epi16 (f))), rounding), 8);
                const auto bytes = (std::uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (mixed, zero));
                // Alpha is the last byte in memory and therefore the top one of this little-endian
                // word.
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

    // Fills everything in the cache but the generation, which the caller has to set afterwards.
    void stretchRows (RowCache& cache, const juce::Image& source, int w, int stride)
    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        const int sw = in.width, sh = in.height;
        const auto rowValues = (size_t) (w * stride);
        cache.colour.resize (rowValues * (size_t) sh);
        cache.alpha.resize (rowValues * (size_t) sh);

        // Scratch tables kept between calls to save allocations; the loop below rewrites every
        // entry in use.
        static std::vector<int> left, weight;
        left.resize ((size_t) w);
        weight.resize ((size_t) w);
        for (int x = 0; x < w; ++x)
        {
            // Lines up pixel centres: with 4 source and 8 device columns, x = 3 gives 3.5 * 4 / 8
            // - 0.5 = 1.25, which is column 1 with weight 64. The limits repeat the border pixels
            // at both ends.
            const auto sx = juce::jlimit (0.0f, (float) (sw - 1), ((float) x + 0.5f) * (float) sw / (float) w - 0.5f);
            // Stops one short of the last column so that its right neighbour exists. At the right
            // border the weight becomes 256 instead, which takes the last column whole.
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

    // Mixes two stretched rows, scales by opacity and blends. With c0 = 100, c1 = 200 and fy = 64
    // the mix is 125; opacity 128 makes it 62. If alpha is 255 in both rows it becomes 127, and a
    // dest of 200 ends as 62 + (200 * 129 >> 8) = 162.
    ORVANTIS_VECTORISE void blendMixedSpan (juce::uint8* dest, const juce::uint8* c0, const juce::uint8* c1,
                                            const juce::uint8* a0, const juce::uint8* a1, size_t count,
                                            juce::uint16 fy, juce::uint16 opacity) noexcept
    {
        // 16-bit lanes hold every intermediate (255 x 256 at most).
        const auto gy = (juce::uint16) (256 - fy);
        for (size_t i = 0; i < count; ++i)
        {
            // Colour and alpha go through the same rounding, so the colour stays premultiplied. At
            // 256 the opacity changes nothing.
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
        // Whole-pixel placement lets the same stretched rows serve every position.
        const auto ox = juce::roundToInt (device.getX()), oy = juce::roundToInt (device.getY());
        const auto w = juce::roundToInt (device.getWidth()), h = juce::roundToInt (device.getHeight());
        const auto visible = juce::Rectangle<int> (ox, oy, w, h).getIntersection (target.getClip());
        const auto op = (juce::uint16) juce::jlimit (0, 256, juce::roundToInt (256.0f * opacity));
        // Also rules out a zero width or height before the divisions by w and h further on.
        if (visible.isEmpty() || op == 0)
            return;

        const juce::Image::BitmapData dest (target.getImage(), juce::Image::BitmapData::readWrite);
        const auto stride = dest.pixelStride;
        auto& cache = getRowCache();
        // The key uses the full width, not the visible one, so a changed clip doesn't force a new
        // stretch.
        if (cache.source != source.getPixelData() || cache.generation != generation || cache.width != w || cache.stride != stride)
        {
            stretchRows (cache, source, w, stride);
            cache.generation = generation;
        }

        const auto sh = cache.sourceHeight;
        const auto rowValues = (size_t) (w * stride);
        // Bytes to skip where the clip cuts the left side: with ox = -10, a visible edge at 0 and
        // stride 4, reading starts 40 bytes in.
        const auto first = (size_t) ((visible.getX() - ox) * stride);
        const auto count = (size_t) (visible.getWidth() * stride);

        for (int y = visible.getY(); y < visible.getBottom(); ++y)
        {
            // Counted from the picture's own top rather than the clip's, so a partial repaint
            // picks the same source rows as a full one.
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

        // Counts values, four channels for each pixel; the rows store them as 16-bit integers.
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

        // Left uncleared because the loop below writes every byte of every row. A software image
        // gives direct access to its memory.
        if (! cache.image.isValid() || cache.image.getWidth() != w || cache.image.getHeight() != h)
            cache.image = juce::Image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());

        const juce::Image::BitmapData dest (cache.image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            const auto sy = juce::jlimit (0.0f, (float) (sh - 1), ((float) y + 0.5f) * (float) sh / (float) h - 0.5f);
            const auto y0 = juce::jmin ((int) sy, sh - 2 < 0 ? 0 : sh - 2);
            // From 0 to 256; the bottom border reaches 256 and so takes the last row whole.
            const auto fy = (juce::uint32) juce::roundToInt ((sh > 1 ? sy - (float) y0 : 0.0f) * 256.0f);
            const auto* r0 = cache.rows.data() + rowFloats * (size_t) y0;
            const auto* r1 = sh > 1 ? r0 + rowFloats : r0;
            auto* line = dest.getLinePointer (y);

            // One flat integer loop over the row's channels, so the compiler can vectorise it.
            const auto gy = 256u - fy;
            // Both passes scale by 256, hence the shift by 16 with half of 65536 added to round.
            // The largest sum, 65280 * 256 + 32768, fits easily in 32 bits.
            for (size_t i = 0; i < rowFloats; ++i)
                line[i] = (juce::uint8) (((juce::uint32) r0[i] * gy + (juce::uint32) r1[i] * fy + 32768u) >> 16);
        }
    }
}

void SkinLayerRaster::drawStretched (juce::Graphics& g, const juce::Image& source, int sourceGeneration,
                                     juce::Rectangle<float> area, float opacity)
{
    // Written as a negated comparison so that a NaN opacity is turned away too.
    if (! source.isValid() || area.isEmpty() || ! (opacity > 0.0f))
        return;

    auto* target = DeviceTarget::find (g);
    const auto scale = target != nullptr ? target->getTransform().mat00 : deviceScaleOf (g);
    const auto w = juce::roundToInt (area.getWidth() * scale);
    const auto h = juce::roundToInt (area.getHeight() * scale);
    const bool small = source.getWidth() <= maxSide && source.getHeight() <= maxSide;

    // Leaves to JUCE what the loops don't cover: no usable scale, a mirrored target, results under
    // two pixels a side, very large sizes, and sources without the four channels the stretches
    // read.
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
    // Opacity is not compared, since it is applied at the draw; a fading picture keeps its
    // stretched pixels.
    if (cache.source != identity || cache.generation != sourceGeneration
        || ! cache.image.isValid() || cache.image.getWidth() != w || cache.image.getHeight() != h)
    {
        stretchInto (cache, source, w, h);
        cache.source = identity;
        cache.generation = sourceGeneration;
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jmin (1.0f, opacity));
    // The image already has device resolution, so smoothing it again would only cost time and blur
    // it.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Undoes the rounding of w and h: an area 100.3 wide at scale 2 has 201 pixels, each drawn
    // 100.3 / 201 units wide, so the picture fills the area exactly.
    g.drawImageTransformed (cache.image, juce::AffineTransform::scale (area.getWidth() / (float) w, area.getHeight() / (float) h)
                                             .translated (area.getX(), area.getY()));
}
