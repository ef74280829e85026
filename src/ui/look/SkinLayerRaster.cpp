#include "ui/look/SkinLayerRaster.h"

#include <array>
#include <cmath>
#include <vector>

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

    // GCC vectorises loops only from -O3; clang already does at -O2.
   #if defined (__GNUC__) && ! defined (__clang__)
    #define ORVANTIS_VECTORISE __attribute__ ((optimize ("tree-vectorize")))
   #else
    #define ORVANTIS_VECTORISE
   #endif

    /** Bilinear stretch of an ARGB image (premultiplied channels interpolate alike) to w x h. */
    ORVANTIS_VECTORISE void stretchInto (StretchCache& cache, const juce::Image& source, int w, int h)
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
    if (! (radius > 0.0f) || ellipse.isEmpty())
        return;

    const auto scale = getDeviceScale (g);
    const auto visible = ellipse.getIntersection (g.getClipBounds().toFloat());
    if (visible.isEmpty())
        return;

    if (scale <= 0.0f || visible.getWidth() * scale > (float) maxSide || visible.getHeight() * scale > (float) maxSide)
    {
        g.setGradientFill (juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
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
    for (size_t k = 0; k < ramp.size(); ++k)
    {
        ramp[k] = inner.getPixelARGB();
        ramp[k].tween (outer.getPixelARGB(), (juce::uint32) k);
    }

    static juce::Image scratch;
    if (! scratch.isValid() || scratch.getWidth() < w || scratch.getHeight() < h)
        scratch = juce::Image (juce::Image::ARGB, juce::jmax (w, scratch.isValid() ? scratch.getWidth() : 0),
                               juce::jmax (h, scratch.isValid() ? scratch.getHeight() : 0), false, juce::SoftwareImageType());

    // Each column's vertical extent of the ellipse, in device pixels from the ellipse's top: the
    // coverage of a pixel is how much of its height lies inside, which anti-aliases the rim.
    const auto a = 0.5f * ellipse.getWidth() * scale, b = 0.5f * ellipse.getHeight() * scale;
    static std::vector<float> spanTop, spanBottom;
    spanTop.resize ((size_t) w);
    spanBottom.resize ((size_t) w);
    for (int i = 0; i < w; ++i)
    {
        const auto u = ((float) (i0 + i) + 0.5f - a) / a;
        const auto half = u * u < 1.0f ? b * std::sqrt (1.0f - u * u) : 0.0f;
        spanTop[(size_t) i] = b - half;
        spanBottom[(size_t) i] = b + half;
    }

    const auto toUnit = 1.0f / (radius * scale);
    const auto cx = (centre.x - ellipse.getX()) * scale, cy = (centre.y - ellipse.getY()) * scale;
    {
        const juce::Image::BitmapData out (scratch, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
        for (int j = 0; j < h; ++j)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (j));
            const auto top = (float) (j0 + j), bottom = top + 1.0f;
            const auto dy = (top + 0.5f - cy) * toUnit;

            for (int i = 0; i < w; ++i)
            {
                const auto coverage = juce::jmin (bottom, spanBottom[(size_t) i]) - juce::jmax (top, spanTop[(size_t) i]);
                if (coverage <= 0.0f)
                {
                    pixel[i].setARGB (0, 0, 0, 0);
                    continue;
                }

                const auto dx = ((float) (i0 + i) + 0.5f - cx) * toUnit;
                const auto d = juce::jmin (1.0f, std::sqrt (dx * dx + dy * dy));
                pixel[i] = ramp[(size_t) (d * 256.0f)];
                if (coverage < 1.0f)
                    pixel[i].multiplyAlpha (coverage);
            }
        }
    }

    blitDevicePixels (g, scratch.getClippedImage ({ 0, 0, w, h }), scale,
                      { ellipse.getX() + (float) i0 / scale, ellipse.getY() + (float) j0 / scale });
}

void SkinLayerRaster::drawStretched (juce::Graphics& g, const juce::Image& source, int sourceGeneration,
                                     juce::Rectangle<float> area)
{
    if (! source.isValid() || area.isEmpty())
        return;

    const auto scale = getDeviceScale (g);
    const auto w = juce::roundToInt (area.getWidth() * scale);
    const auto h = juce::roundToInt (area.getHeight() * scale);

    if (scale <= 0.0f || w < 2 || h < 2 || w > maxSide || h > maxSide || source.getFormat() != juce::Image::ARGB)
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (source, area, juce::RectanglePlacement::stretchToFit);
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
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (cache.image, juce::AffineTransform::scale (area.getWidth() / (float) w, area.getHeight() / (float) h)
                                             .translated (area.getX(), area.getY()));
}
