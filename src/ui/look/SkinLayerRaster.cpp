/*
 * Fills ellipses with radial gradients by computing coverage and colour per pixel instead of
 * leaving it to JUCE. The simpler overloads build a gradient and end in the last fillEllipse,
 * which lays a device pixel grid over the ellipse and works out each column's vertical extent once
 * for all its rows. If a DeviceTarget is found for the context, pixels are blended straight into
 * its image within its clip, by a faster route when one colour merely changes in alpha; otherwise
 * they go through a scratch image that JUCE draws. The working buffers are static, so calls must
 * not overlap on different threads.
 */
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

using SkinLayerRaster::Blend::deviceScaleOf;
using SkinLayerRaster::Blend::maxSide;

namespace
{
    /** Draws an image made at device resolution: the transform left after the context's own is a
        plain translation, which JUCE blits without resampling. */
    void blitDevicePixels (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<float> topLeft)
    {
        // Restores the caller's resampling quality afterwards.
        const juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // At scale 2 and topLeft 10.5, image pixel 4 maps to 12.5 in user space and so to device
        // pixel 25, which is 21 + 4: one image pixel per device pixel. This holds only if `scale`
        // is the context's own.
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (topLeft));
    }

    /** A radial gradient of one colour whose alpha alone changes: the premultiplied colour at
        full strength and the strength at each stop (JUCE tweens premultiplied colours, so a stop
        of alpha 0 in another colour is this colour at strength 0). */
    struct Profile
    {
        // Premultiplied at the alpha of the strongest stop, so strengths only ever scale it down.
        juce::PixelARGB colour;
        // Positions are fractions of the radius. Strengths are relative to the strongest stop,
        // which has 1.
        float positions[4] {}, strengths[4] {};
        int stops = 0;
    };

    // Returns false when the gradient does not fit the form, and the caller then uses the colour
    // table instead. The profile may be partly written by then, so it must not be read after a
    // failure.
    bool findProfile (const juce::ColourGradient& gradient, Profile& profile)
    {
        const auto n = gradient.getNumColours();
        if (n < 1 || n > 4)
            return false;

        juce::Colour strongest = gradient.getColour (0);
        for (int k = 1; k < n; ++k)
            if (gradient.getColour (k).getAlpha() > strongest.getAlpha())
                strongest = gradient.getColour (k);
        // A wholly transparent gradient has no colour to scale, and its alpha of 0 would be the
        // divisor below.
        if (strongest.getAlpha() == 0)
            return false;

        for (int k = 0; k < n; ++k)
        {
            // Colours are compared without their alpha, and a stop of alpha 0 passes in any
            // colour. Stops of alpha 200 and 50 in the same colour get strengths 1 and 0.25.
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
        // Missing stops take position 1 and the strength before them, so one stop gives a constant
        // and two give a single slope.
        const auto p1 = profile.stops > 1 ? profile.positions[1] : 1.0f;
        const auto s0 = profile.strengths[0], s1 = profile.stops > 1 ? profile.strengths[1] : s0;
        const auto p2 = profile.stops > 2 ? profile.positions[2] : 1.0f;
        const auto s2 = profile.stops > 2 ? profile.strengths[2] : s1;
        // Two stops at the same position would divide by zero. The slope is then 0 and unused,
        // because no distance falls inside an empty segment.
        const auto slope1 = p1 > 0.0f ? (s1 - s0) / p1 : 0.0f;
        const auto slope2 = p2 > p1 ? (s2 - s1) / (p2 - p1) : 0.0f;

        auto strengthAt = [&] (float d)
        {
            // With strengths 1, 0.25 and 0 at 0, 0.5 and 1, the slopes are -1.5 and -0.5, so d =
            // 0.75 gives 0.25 - 0.5 * 0.25 = 0.125. Past p2 the strength stays at s2.
            return d < p1 ? s0 + slope1 * d : (d < p2 ? s1 + slope2 * (d - p1) : s2);
        };

        int i = 0;
       #if defined (__SSE2__)
        const auto vDy2 = _mm_set1_ps (dy2), vTop = _mm_set1_ps (top), vBottom = _mm_set1_ps (bottom);
        const auto vP1 = _mm_set1_ps (p1), vP2 = _mm_set1_ps (p2), vS0 = _mm_set1_ps (s0), vS1 = _mm_set1_ps (s1);
        const auto vS2 = _mm_set1_ps (s2), vSlope1 = _mm_set1_ps (slope1), vSlope2 = _mm_set1_ps (slope2);
        const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), full = _mm_set1_ps (256.0f), half = _mm_set1_ps (0.5f);
        // SSE2 has no blend instruction, so the choice is made with bits: a comparison leaves each
        // lane all ones or all zeros, which picks a or b.
        auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };

        for (; i + 4 <= count; i += 4)
        {
            // dx2 and dy2 are already divided by the radius squared, so d is 1 at the gradient's
            // edge and compares directly with the stop positions.
            const auto d = _mm_sqrt_ps (_mm_add_ps (_mm_loadu_ps (dx2 + i), vDy2));
            const auto inner = _mm_add_ps (vS0, _mm_mul_ps (vSlope1, d));
            const auto middle = _mm_add_ps (vS1, _mm_mul_ps (vSlope2, _mm_sub_ps (d, vP1)));
            const auto strength = select (_mm_cmplt_ps (d, vP1), inner, select (_mm_cmplt_ps (d, vP2), middle, vS2));
            // The overlap of the pixel's height with the column's extent: for row 3 to 4 and an
            // extent starting at 3.25 it is 0.75. It is negative where they miss each other, hence
            // the clamp in the next step.
            const auto coverage = _mm_sub_ps (_mm_min_ps (vBottom, _mm_loadu_ps (spanBottom + i)), _mm_max_ps (vTop, _mm_loadu_ps (spanTop + i)));
            const auto f = _mm_mul_ps (_mm_min_ps (one, _mm_max_ps (zero, coverage)), _mm_min_ps (one, _mm_max_ps (zero, strength)));
            // Each value repeated for the pixel's channels: four copies, of which a 3-byte pixel
            // keeps three (the next pixel's copies overwrite the fourth; the buffer has room).
            const auto packed = _mm_packs_epi32 (_mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (f, full), half)), _mm_setzero_si128());
            // Strengths A B C D become A A B B C C D D here, then four copies each of A and B in
            // `low` and of C and D in `high`.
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
                // The stores overlap and must run in ascending order. The last one writes one
                // value past the four pixels' twelve.
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o), low);
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o + stride), _mm_srli_si128 (low, 8));
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o + 2 * stride), high);
                _mm_storel_epi64 (reinterpret_cast<__m128i*> (o + 3 * stride), _mm_srli_si128 (high, 8));
            }
        }
       #endif

        // Takes the last one to three pixels, or the whole span without SSE2. It must follow the
        // same formula and rounding as the vector loop, or span ends would differ in shade.
        for (; i < count; ++i)
        {
            const auto d = std::sqrt (dx2[i] + dy2);
            const auto coverage = juce::jlimit (0.0f, 1.0f, juce::jmin (bottom, spanBottom[i]) - juce::jmax (top, spanTop[i]));
            const auto value = (juce::uint16) (coverage * juce::jlimit (0.0f, 1.0f, strengthAt (d)) * 256.0f + 0.5f);
            for (int c = 0; c < stride; ++c)
                out[i * stride + c] = value;
        }
    }

    // Works on bytes, not pixels: `pattern` holds the colour's channels repeated, so one loop
    // serves both pixel sizes. At strength 128, a channel of 200 with alpha 255 adds 100 and has
    // an alpha of 127; over 80 that gives 100 + (80 * 129 >> 8) = 140. Strength 0 leaves the byte
    // exactly as it was.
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
            // Counting from 256 leaves the destination exact at alpha 0, and at alpha 255 the
            // remaining weight of 1 shifts away to nothing.
            const auto inverse = (juce::uint32) (256 - p.getAlpha());
            // Listed in the order of the image's bytes. A stride of 3 stops before the alpha,
            // while a stride of 4 accumulates it like a colour.
            const juce::uint32 channels[4] = { p.getBlue(), p.getGreen(), p.getRed(), p.getAlpha() };
            for (int c = 0; c < stride; ++c)
                dest[c] = (juce::uint8) juce::jmin (255u, channels[c] + ((dest[c] * inverse) >> 8));
        }
    }

}

// The ellipse is the gradient's own circle, so the outer colour is reached exactly at the rim.
void SkinLayerRaster::fillRadialDisc (juce::Graphics& g, juce::Point<float> centre, float radius,
                                      juce::Colour inner, juce::Colour outer)
{
    fillEllipse (g, juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), centre, radius, inner, outer);
}

// The second point lies one radius to the right of the centre, from which the next overload
// recovers the radius. The radius is independent of the ellipse's size, and the centre need not be
// its middle.
void SkinLayerRaster::fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Point<float> centre, float radius,
                                   juce::Colour inner, juce::Colour outer)
{
    fillEllipse (g, ellipse, juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
}

// Treats the gradient as radial without checking its flag. It reads the context's clip or the
// target's, never both.
void SkinLayerRaster::fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, const juce::ColourGradient& gradient)
{
    const auto centre = gradient.point1;
    const auto radius = gradient.point1.getDistanceFrom (gradient.point2);
    // Written as a negated comparison so that a NaN radius is refused along with zero, before it
    // is divided by.
    if (! (radius > 0.0f) || ellipse.isEmpty())
        return;

    auto* target = DeviceTarget::find (g);
    const auto scale = target != nullptr ? target->getTransform().mat00 : deviceScaleOf (g);
    // On a target, the part of the ellipse's pixel grid within the clip is found below.
    const auto visible = target != nullptr ? ellipse : ellipse.getIntersection (g.getClipBounds().toFloat());
    if (visible.isEmpty())
        return;

    // JUCE fills what this grid cannot represent: a size beyond maxSide, an unusable scale, or a
    // target scaled differently in x and y. On a target the whole ellipse is measured, even if the
    // clip shows little of it.
    if (! (scale > 0.0f) || visible.getWidth() * scale > (float) maxSide || visible.getHeight() * scale > (float) maxSide
        || (target != nullptr && target->getTransform().mat11 != scale))
    {
        g.setGradientFill (gradient);
        g.fillEllipse (ellipse);
        return;
    }

    // The device pixels of the visible part, on a grid whose origin is the ellipse's corner. On
    // a target the grid's first pixel is found in whole device pixels from the clip, so that a
    // clip never moves or drops a row of the picture by the rounding of its edge in user space.
    int i0, j0, w, h;
    juce::Point<int> deviceCorner;
    if (target != nullptr)
    {
        // Rounding the corner snaps the grid to whole device pixels. With the corner at 100, a
        // clip from 130 and a width of 80, i0 is 30 and w at most 50.
        const auto corner = ellipse.getTopLeft().transformedBy (target->getTransform());
        deviceCorner = { juce::roundToInt (corner.x), juce::roundToInt (corner.y) };
        const auto clip = target->getClip();
        i0 = juce::jmax (0, clip.getX() - deviceCorner.x);
        j0 = juce::jmax (0, clip.getY() - deviceCorner.y);
        w = juce::jmin ((int) std::ceil (ellipse.getWidth() * scale), clip.getRight() - deviceCorner.x) - i0;
        h = juce::jmin ((int) std::ceil (ellipse.getHeight() * scale), clip.getBottom() - deviceCorner.y) - j0;
    }
    else
    {
        // Rounded outwards so that partly visible pixels are included: a visible part starting
        // 3.45 pixels in begins at column 3.
        i0 = (int) std::floor ((visible.getX() - ellipse.getX()) * scale);
        j0 = (int) std::floor ((visible.getY() - ellipse.getY()) * scale);
        w = (int) std::ceil ((visible.getRight() - ellipse.getX()) * scale) - i0;
        h = (int) std::ceil ((visible.getBottom() - ellipse.getY()) * scale) - j0;
    }
    // On a target this is where an ellipse wholly outside the clip ends, since its extents come
    // out zero or negative.
    if (w <= 0 || h <= 0)
        return;

    // Premultiplied colours tweened, as JUCE's own gradient tables are.
    std::array<juce::PixelARGB, 257> ramp;
    // The table has 257 entries so that a distance of exactly 1 indexes entry 256, the last
    // colour, without a special case.
    gradient.createLookupTable (ramp.data(), (int) ramp.size());
    const bool solid = gradient.getNumColours() > 0 && ! gradient.isInvisible()
                    && std::all_of (ramp.begin(), ramp.end(), [&] (auto p) { return p.getNativeARGB() == ramp[0].getNativeARGB(); });

    // Each column's vertical extent of the ellipse, in device pixels from the ellipse's top: the
    // coverage of a pixel is how much of its height lies inside, which anti-aliases the rim.
    const auto a = 0.5f * ellipse.getWidth() * scale, b = 0.5f * ellipse.getHeight() * scale;
    // Static so that their storage is kept from one call to the next; the contents are rewritten
    // for each ellipse.
    static std::vector<float> spanTop, spanBottom, columnDx;
    spanTop.resize ((size_t) w);
    spanBottom.resize ((size_t) w);
    columnDx.resize ((size_t) w);
    const auto toUnit = 1.0f / (radius * scale);
    const auto cx = (centre.x - ellipse.getX()) * scale, cy = (centre.y - ellipse.getY()) * scale;
    for (int i = 0; i < w; ++i)
    {
        // u is the column's centre as a fraction of the half width, and the ellipse equation gives
        // the half height there. For a disc 10 pixels wide, column 1 has u = -0.7 and half = 3.57,
        // so it spans 1.43 to 8.57. Columns beyond the rim get an empty span at mid-height, which
        // yields no coverage.
        const auto u = ((float) (i0 + i) + 0.5f - a) / a;
        const auto half = u * u < 1.0f ? b * std::sqrt (1.0f - u * u) : 0.0f;
        spanTop[(size_t) i] = b - half;
        spanBottom[(size_t) i] = b + half;
        // The squared distance splits into a column part and a row part, so each row only has to
        // add its own dy2.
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
        // The covered columns as a half-open range; -1 means none found so far.
        int first = -1, last = -1;

        for (int i = 0; i < w; ++i)
        {
            const auto coverage = juce::jmin (bottom, spanBottom[(size_t) i]) - juce::jmax (top, spanTop[(size_t) i]);
            if (coverage <= 0.0f)
            {
                // `row` is reused, and the scratch route copies it whole, so a pixel left alone
                // would show the previous row's colour.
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

            // An ellipse may reach beyond the gradient's radius; the clamp gives those pixels the
            // last colour and keeps the index within the table.
            const auto d = juce::jmin (1.0f, std::sqrt (columnDx[(size_t) i] + dy2));
            auto p = ramp[(size_t) (d * 256.0f)];
            // The colours are premultiplied, so coverage has to scale the colour channels together
            // with the alpha.
            if (coverage < 1.0f)
                p.multiplyAlpha (coverage);
            row[(size_t) i] = p;
        }

        if (first < 0)
            return;

        // If no pixel of the row is fully covered, runStart runs to the end: the first rowSink
        // call takes the whole row and the other two ranges are empty.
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

    // The corner of grid pixel (0, 0) in user space, for the blit; deviceOrigin is its counterpart
    // in whole device pixels.
    const auto origin = juce::Point<float> (ellipse.getX() + (float) i0 / scale, ellipse.getY() + (float) j0 / scale);

    const auto deviceOrigin = [&] { return deviceCorner + juce::Point<int> (i0, j0); };

    Profile profile;
    if (target != nullptr && findProfile (gradient, profile))
    {
        const auto corner = deviceOrigin();
        const int ox = corner.x, oy = corner.y;
        const auto clip = target->getClip();
        const juce::Image::BitmapData dest (target->getImage(), juce::Image::BitmapData::readWrite);
        // Writing into the image bypasses the context's clipping, so the clip has to be applied by
        // hand.
        const auto from = juce::jmax (0, clip.getX() - ox), to = juce::jmin (w, clip.getRight() - ox);
        if (to <= from)
            return;

        static std::vector<juce::uint16> strengths, pattern;
        const auto stride = dest.pixelStride;
        // Four values per pixel suit either stride, and the four spare ones take the overlapping
        // last store of the 3-byte case.
        strengths.resize ((size_t) w * 4 + 4);
        pattern.resize ((size_t) w * 4);
        const juce::uint16 channels[4] = { profile.colour.getBlue(), profile.colour.getGreen(), profile.colour.getRed(), profile.colour.getAlpha() };
        // For 3-byte pixels this repeats blue, green, red; for 4-byte ones the alpha follows.
        // Spans start on a pixel boundary, so the pattern can be read from its beginning.
        for (size_t k = 0; k < pattern.size(); ++k)
            pattern[k] = channels[k % (size_t) stride];

        for (int j = juce::jmax (0, clip.getY() - oy); j < juce::jmin (h, clip.getBottom() - oy); ++j)
        {
            // Only the columns the row of the ellipse reaches.
            const auto top = (float) (j0 + j), bottom = top + 1.0f;
            // The covered columns are contiguous, so trimming both ends is enough. In the 10-pixel
            // disc, row 0 shrinks to columns 2 to 7.
            auto left = from, right = to;
            while (left < right && (spanBottom[(size_t) left] <= top || spanTop[(size_t) left] >= bottom)) ++left;
            while (right > left && (spanBottom[(size_t) (right - 1)] <= top || spanTop[(size_t) (right - 1)] >= bottom)) --right;
            if (right <= left)
                continue;

            const auto dy = (top + 0.5f - cy) * toUnit;
            // The stride is known only at run time, so the matching template instance is picked
            // once per row instead of testing it per pixel.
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

    // Gradients that findProfile refused, such as those between two colours, are blended from the
    // table's pixels row by row.
    if (target != nullptr)
    {
        const auto corner = deviceOrigin();
        const int ox = corner.x, oy = corner.y;
        const auto clip = target->getClip();
        const juce::Image::BitmapData dest (target->getImage(), juce::Image::BitmapData::readWrite);
        const auto from = juce::jmax (0, clip.getX() - ox), to = juce::jmin (w, clip.getRight() - ox);

        for (int j = juce::jmax (0, clip.getY() - oy); j < juce::jmin (h, clip.getBottom() - oy); ++j)
            walkRow (j,
                     [&] (int r, int left, int right)
                     {
                         // Clamped before the pointer is taken, so source and destination start at
                         // the same column.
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

    // Grows in each direction to the largest size asked for: 100 x 40 followed by 60 x 90 makes it
    // 100 x 90. It is not cleared, because the part in use is overwritten in full.
    static juce::Image scratch;
    if (! scratch.isValid() || scratch.getWidth() < w || scratch.getHeight() < h)
        scratch = juce::Image (juce::Image::ARGB, juce::jmax (w, scratch.isValid() ? scratch.getWidth() : 0),
                               juce::jmax (h, scratch.isValid() ? scratch.getHeight() : 0), false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData out (scratch, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
        for (int j = 0; j < h; ++j)
        {
            // Only the filled `row` is wanted here, clear pixels included, so the sinks do
            // nothing.
            walkRow (j, [] (int, int, int) {}, [] (int, int, int) {});
            std::memcpy (out.getLinePointer (j), row.data(), (size_t) w * sizeof (juce::PixelARGB));
        }
    }

    // Clipped to the part just written, since the rest of the scratch image may hold an earlier
    // ellipse.
    blitDevicePixels (g, scratch.getClippedImage ({ 0, 0, w, h }), scale, origin);
}
