// The trace layer's composite: the traces over an opaque backdrop, kept column by column so
// that a frame copies one opaque image, and moved with the ring where the backdrop allows.

#include "ui/views/scope/ScopeTraceLayer.h"

#include <algorithm>
#include <cstring>

void ScopeTraceLayer::moveColumns (int k, int exposedC0, int exposedC1)
{
    const int w = image.getWidth(), h = image.getHeight();
    ring.move (k);

    const bool compose = hasComposite() && ! compositeStale
                         && backdrop.getBounds().contains (deviceBounds.withWidth (w).withHeight (h));
    if (! compose)
    {
        compositeStale = hasComposite();
        return;
    }

    if ((int) backdropColumnKeys.size() != w)
    {
        const juce::Image::BitmapData under (backdrop, deviceBounds.getX(), deviceBounds.getY(), w, h,
                                             juce::Image::BitmapData::readOnly);
        makeBackdropColumnKeys (under, w, h);
    }

    // Where the grid under a kept column is the same as under the column it came from (all but
    // the vertical lines), the composite moved with the traces; only the others are composed.
    const int keptC0 = exposedC0 > 0 ? 0 : exposedC1;
    const int keptC1 = exposedC0 > 0 ? exposedC0 : w;
    recomposeRuns.clear();
    for (int x = keptC0; x < keptC1; ++x)
    {
        if (backdropColumnKeys[(size_t) x] == backdropColumnKeys[(size_t) (x + k)])
            continue;
        if (! recomposeRuns.empty() && recomposeRuns.back().getEnd() == x)
            recomposeRuns.back().setEnd (x + 1);
        else
            recomposeRuns.push_back ({ x, x + 1 });
    }

    recomposeListedRuns (true);
}

void ScopeTraceLayer::makeBackdropColumnKeys (const juce::Image::BitmapData& under, int w, int h)
{
    // A 64-bit hash of each column's pixels (FNV-1a): equal keys stand for equal columns.
    backdropColumnKeys.assign ((size_t) w, 0xcbf29ce484222325ull);
    for (int y = 0; y < h; ++y)
    {
        const auto* p = under.getLinePointer (y);
        for (int x = 0; x < w; ++x, p += under.pixelStride)
        {
            auto& key = backdropColumnKeys[(size_t) x];
            for (int i = 0; i < juce::jmin (3, under.pixelStride); ++i)
                key = (key ^ p[i]) * 0x100000001b3ull;
        }
    }

    // A grid has a plain column and a few kinds of vertical line.
    constexpr size_t mostDistinct = 64;
    std::vector<juce::uint64> distinct;
    backdropColumnIndex.assign ((size_t) w, 0);
    backdropColumns.clear();
    for (int x = 0; x < w; ++x)
    {
        const auto key = backdropColumnKeys[(size_t) x];
        const auto found = std::find (distinct.begin(), distinct.end(), key);
        backdropColumnIndex[(size_t) x] = (int) (found - distinct.begin());
        if (found != distinct.end())
            continue;

        if (distinct.size() == mostDistinct || under.pixelFormat != juce::Image::RGB)
        {
            backdropColumnIndex.clear();
            backdropColumns.clear();
            return;
        }
        distinct.push_back (key);
        for (int y = 0; y < h; ++y)
            backdropColumns.push_back (*reinterpret_cast<const juce::PixelRGB*> (under.getPixelPointer (x, y)));
    }
}

void ScopeTraceLayer::setBackdrop (const juce::Image& opaqueBackdrop)
{
    backdrop = opaqueBackdrop;
    forgetBackdropColumns();
    if (backdrop.isNull())
        composite = {};
    else if (image.isValid() && composite.getBounds() != image.getBounds())
        composite = juce::Image (juce::Image::RGB, image.getWidth(), image.getHeight(), false, juce::NativeImageType());
    compositeStale = true;
}

void ScopeTraceLayer::recompose (int c0, int c1)
{
    recomposeRuns.assign (1, { c0, c1 });
    recomposeListedRuns();
}

void ScopeTraceLayer::recomposeListedRuns (bool narrowRuns)
{
    if (! hasComposite() || compositeStale)
        return;

    const int w = composite.getWidth(), h = composite.getHeight();
    const int left = deviceBounds.getX(), top = deviceBounds.getY();

    recomposeStretches.clear();
    for (const auto& r : recomposeRuns)
        ring.forEachPiece (r.getStart(), r.getEnd(), [this] (int logical, int stored, int n)
                           { recomposeStretches.push_back ({ logical, stored, n }); });

    if (! backdrop.getBounds().contains (juce::Rectangle<int> (left, top, w, h)))
    {
        for (const auto& s : recomposeStretches)
        {
            juce::Graphics g (composite);
            g.reduceClipRegion (s.stored, 0, s.width, h);
            g.drawImageAt (backdrop, s.stored - s.logical - left, -top);
            g.drawImageAt (image, 0, 0);
        }
        return;
    }

    // Most trace pixels are empty: each row is copied from the backdrop and only the drawn
    // pixels are blended, which costs far less than blending the whole image.
    const juce::Image::BitmapData out (composite, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData under (backdrop, left, top, w, h, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData traces (image, juce::Image::BitmapData::readOnly);
    if (narrowRuns && (int) backdropColumnIndex.size() == w && out.pixelFormat == juce::Image::RGB)
    {
        composeNarrowRuns (out, traces, h);
        return;
    }

    for (const auto& s : recomposeStretches)
    {
        constexpr int ahead = 16;
        for (int y = 0; y < h; ++y)
        {
            if (y + ahead < h)
            {
                __builtin_prefetch (out.getPixelPointer (s.stored, y + ahead), 1);
                __builtin_prefetch (under.getPixelPointer (s.logical, y + ahead));
                __builtin_prefetch (traces.getPixelPointer (s.stored, y + ahead));
            }
            composeRow (out.getPixelPointer (s.stored, y), under.getPixelPointer (s.logical, y),
                        traces.getPixelPointer (s.stored, y), s.width, out.pixelStride, under.pixelStride,
                        traces.pixelStride);
        }
    }
}

void ScopeTraceLayer::composeNarrowRuns (const juce::Image::BitmapData& out, const juce::Image::BitmapData& traces, int h)
{
    // A drag composes about sixty runs two pixels wide, beside the vertical grid lines, down
    // images of several megabytes: every row of a run is a cache miss. The runs go down in
    // bands of rows, each fetched a band ahead so that many misses are in flight, and the
    // backdrop comes from its few distinct columns instead of a third image. One row across
    // all runs at a time, without fetching ahead, was several times slower.
    constexpr int band = 16;
    for (int y0 = 0; y0 < h; y0 += band)
    {
        const int y1 = juce::jmin (h, y0 + band);
        for (const auto& s : recomposeStretches)
        {
            for (int y = y0; y < y1; ++y)
            {
                if (y + band < h)
                {
                    __builtin_prefetch (out.getPixelPointer (s.stored, y + band), 1);
                    __builtin_prefetch (traces.getPixelPointer (s.stored, y + band));
                }
                auto* d = reinterpret_cast<juce::PixelRGB*> (out.getPixelPointer (s.stored, y));
                const auto* t = reinterpret_cast<const juce::PixelARGB*> (traces.getPixelPointer (s.stored, y));
                for (int i = 0; i < s.width; ++i)
                {
                    d[i] = backdropColumns[(size_t) backdropColumnIndex[(size_t) (s.logical + i)] * (size_t) h + (size_t) y];
                    if (t[i].getAlpha() != 0)
                        d[i].blend (t[i]);
                }
            }
        }
    }
}

void ScopeTraceLayer::composeRow (juce::uint8* d, const juce::uint8* b, const juce::uint8* t, int w, int outStride,
                                  int underStride, int traceStride) noexcept
{
    if (w <= 0)
        return;

    // The narrow runs beside the grid's vertical lines are copied pixel by pixel: a library
    // call per run of two pixels cost more than the copy.
    if (outStride == underStride && w > 8)
        std::memcpy (d, b, (size_t) (w * outStride));
    else
        for (int x = 0; x < w; ++x)
            reinterpret_cast<juce::PixelRGB*> (d + x * outStride)->set (*reinterpret_cast<const juce::PixelRGB*> (b + x * underStride));

    for (int x = 0; x < w; ++x)
    {
        // Runs of four empty pixels are passed over in one test.
        if (x + 4 <= w && traceStride == 4)
        {
            juce::uint64 pair[2];
            std::memcpy (pair, t + x * 4, sizeof (pair));
            if ((pair[0] | pair[1]) == 0)
            {
                x += 3;
                continue;
            }
        }

        const auto& src = *reinterpret_cast<const juce::PixelARGB*> (t + x * traceStride);
        if (src.getAlpha() != 0)
            reinterpret_cast<juce::PixelRGB*> (d + x * outStride)->blend (src);
    }
}
