/*
 * Renders the scope's traces into an image with one column per device pixel and puts that image on
 * screen. The image is a ring of columns: drawing code works in logical columns, and the ring maps
 * them to stored ones, so scrolling moves the ring's start instead of pixels. prepare sizes the
 * images first; after that, new segments, shifts and clears change the trace image, and each
 * change is followed either by a recompose of the touched columns or by marking the composite
 * stale. A stale composite is left alone until draw rebuilds it once in full. Drawing reduces the
 * samples under a column to their minimum and maximum, then paints them as an envelope or as
 * coloured bars.
 */
#include "ui/views/scope/ScopeTraceLayer.h"

#include <algorithm>
#include <cmath>

#include "ui/look/OpaqueImageDrawing.h"
#include "ui/views/CachedLayer.h"

namespace
{
/** The smallest and largest sample of one column (SIMD: a full redraw reads every sample). */
juce::Range<float> columnRange (const ScopeTrace& trace, int start, int end) noexcept
{
    // The range is half open, and both callers skip columns without samples, so start is below end
    // here.
    return trace.findMinAndMax ((size_t) start, (size_t) end);
}

// The product is limited before the conversion, so a high brightness cannot wrap the byte: 0.7 at
// brightness 1.5 gives 1.05, which becomes 255, and 0.45 at brightness 1 gives 115.
juce::uint8 alphaByte (float alphaFactor, float brightness) noexcept
{
    const float a = juce::jlimit (0.0f, 1.0f, alphaFactor * brightness);
    return (juce::uint8) juce::roundToInt (a * 255.0f);
}
} // namespace

// Leaves an empty picture of the new size with the ring at its start. Returns false for empty
// bounds and drops the image, which makes the drawing, shifting and clearing methods return early.
bool ScopeTraceLayer::prepare (juce::Rectangle<int> bounds)
{
    deviceBounds = bounds;
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
    {
        image = {};
        ring = {};
        return false;
    }

    if (image.isNull() || image.getWidth() != bounds.getWidth() || image.getHeight() != bounds.getHeight())
        image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::NativeImageType());
    else
        image.clear (image.getBounds());

    // The new composite is not cleared, because it is marked stale below and draw fills it in full
    // before showing it.
    if (backdrop.isValid() && composite.getBounds() != image.getBounds())
        composite = juce::Image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false, juce::NativeImageType());
    ring = { bounds.getWidth(), 0 };
    compositeStale = true;
    exact = true;
    columnDrift = 0.0;
    // The column keys were read from the backdrop at the old bounds. moveColumns rebuilds them
    // only when their count differs from the width, so bounds of equal width at another place
    // would otherwise keep the wrong keys.
    forgetBackdropColumns();
    return true;
}

// Moves the picture by a rotation of the trace and draws just the columns that came into view. A
// positive count moves it left. False means the picture could not be moved and nothing was
// changed, so it has to be drawn in full.
bool ScopeTraceLayer::shiftPicture (const ScopeTraceBuffer& traces, const Style& style, int samples)
{
    const int n = traces.traceLength;
    if (image.isNull() || n <= 0)
        return false;

    const int w = image.getWidth(), h = image.getHeight();
    const auto vis = ScopeGeometry::visibleRange (n, style.zoom, style.scroll);
    if (vis.length() <= 1 || w <= 0 || h <= 0)
        return false;

    // A rotation by most of the trace is a short one the other way.
    int s = samples % n;
    // With n = 1000, a rotation of 900 becomes -100 and one of -700 becomes 300.
    if (s > n / 2)
        s -= n;
    else if (s < -(n / 2))
        s += n;

    const double samplesPerColumn = (double) vis.length() / (double) w;
    // The ring moves by whole columns, so the rounding remainder is carried to the next shift. At
    // 2 samples per column, a shift by 3 wants 1.5 columns, moves 2 and keeps -0.5; the next shift
    // by 3 then wants 1.0 and moves 1, so 6 samples have moved exactly 3 columns.
    const double wanted = columnDrift + (double) s / samplesPerColumn;
    // A move of more than half the width is refused before columnDrift or any pixel is touched.
    if (std::abs (wanted) * 2.0 > (double) w)
        return false;

    const int k = (int) std::lround (wanted);
    columnDrift = wanted - (double) k;
    // Cleared even when no whole column moves, since the picture may then be a fraction of a
    // column off.
    exact = false;
    if (k == 0)
        return true;

    // One column more than came into view: the stroke of the column next to it reached across.
    Columns cols;
    cols.visStart = vis.start;
    cols.visEnd = vis.end;
    cols.samplesPerColumn = samplesPerColumn;
    // With w = 500, k = 3 gives columns 496 to 499 and k = -3 gives columns 0 to 3: three new ones
    // and their neighbour.
    cols.c0 = k > 0 ? juce::jmax (0, w - k - 1) : 0;
    cols.c1 = k > 0 ? w : juce::jmin (w, 1 - k);
    // Kept because cols.c1 may shrink below, while the composite must be renewed over everything
    // that was cleared.
    const int exposedEnd = cols.c1;

    // The ring has to move first: clearColumns finds the stored columns through it, and before the
    // move the same logical columns still hold pixels that are to be kept.
    moveColumns (k, cols.c0, cols.c1);
    clearColumns (cols.c0, cols.c1);

    // Columns beyond drawnEnd stay blank. With drawnEnd 301, a visible start of 100 and 2 samples
    // per column, 100.5 rounds up to 101 columns, the last one partly filled. The limit is applied
    // as a double, so a drawnEnd left of the view gives 0.
    const int drawnColumns = (int) juce::jlimit (0.0, (double) w, std::ceil ((double) (traces.drawnEnd - vis.start) / samplesPerColumn));
    cols.c1 = juce::jmin (cols.c1, drawnColumns);
    if (! cols.isEmpty())
        drawKinds (traces, style, cols, traces.drawnEnd);

    recompose (juce::jmax (0, cols.c0 - 1), juce::jmin (w, exposedEnd + 1));
    // Comes last because the redraw above does not know the host loop and may have filled columns
    // outside it.
    clearOutsideLoop (traces, style);
    return true;
}

void ScopeTraceLayer::clearAll()
{
    if (image.isValid())
        image.clear (image.getBounds());
    // An empty picture looks the same at any rotation, so the ring can return to its start, where
    // draw needs no clipped stretches.
    ring.start = 0;
    compositeStale = true;
}

// Takes logical columns. A contiguous logical range can lie in separate stretches of the stored
// image, so each piece is cleared by itself. The composite is left to the caller.
void ScopeTraceLayer::clearColumns (int c0, int c1)
{
    const int h = image.getHeight();
    ring.forEachPiece (c0, c1, [&] (int, int stored, int n) { image.clear ({ stored, 0, n, h }); });
}

juce::Colour ScopeTraceLayer::traceColour (juce::Colour base, float alphaFactor, float brightness) noexcept
{
    // Brightness above 1 raises the colour's value as well as its alpha; below 1 it lowers the
    // alpha alone. The alpha of base is replaced, not multiplied in.
    const float boost = juce::jmax (brightness, 1.0f);
    return juce::Colour::fromHSV (base.getHue(), base.getSaturation(), juce::jmin (1.0f, base.getBrightness() * boost), 1.0f)
        .withAlpha (alphaByte (alphaFactor, brightness));
}

juce::Colour ScopeTraceLayer::ghostColour (juce::Colour base) noexcept
{
    // The hue stays recognisable while the fixed low saturation makes the ghost look nearly grey
    // beside the live trace.
    return juce::Colour::fromHSV (base.getHue(), 0.15f, base.getBrightness(), base.getFloatAlpha());
}

// Turns trace positions [from, to) into logical columns limited to the image. Drawing rounds the
// end up to include a partly covered column; clearing truncates it, so that column survives. At 4
// samples per column and a view starting at 0, positions 10 to 18 give columns 2 to 4 for drawing,
// but 2 and 3 for clearing.
ScopeTraceLayer::Columns ScopeTraceLayer::columnsFor (const ScopeTraceBuffer& traces, const Style& style, int from, int to,
                                                      bool roundUp) const noexcept
{
    Columns cols;
    const int w = image.isValid() ? image.getWidth() : 0;
    if (w <= 0 || traces.traceLength <= 0 || from >= to)
        return cols;

    const auto vis = ScopeGeometry::visibleRange (traces.traceLength, style.zoom, style.scroll);
    if (vis.length() <= 1)
        return cols;

    cols.visStart = vis.start;
    cols.visEnd = vis.end;
    cols.samplesPerColumn = (double) vis.length() / (double) w;

    const double a = (double) (from - vis.start) / cols.samplesPerColumn;
    const double b = (double) (to - vis.start) / cols.samplesPerColumn;
    // Limited in double first: a position far outside the visible part must not overflow.
    cols.c0 = (int) juce::jlimit (0.0, (double) w, std::trunc (a));
    cols.c1 = (int) juce::jlimit (0.0, (double) w, roundUp ? std::ceil (b) : std::trunc (b));
    return cols;
}

// The first column may also hold samples from before from. It is cleared whole, and the drawing
// reads the samples again from the column's own start, so the earlier ones are not lost.
void ScopeTraceLayer::drawNewSegments (const ScopeTraceBuffer& traces, const Style& style, int from, int to)
{
    if (image.isNull() || image.getHeight() <= 0)
        return;

    const auto cols = columnsFor (traces, style, from, to, true);
    if (cols.isEmpty())
        return;

    clearColumns (cols.c0, cols.c1);
    drawKinds (traces, style, cols, to);
    // Bars two pixels wide and the envelope's stroke reach one column past the range.
    recompose (juce::jmax (0, cols.c0 - 1), juce::jmin (image.getWidth(), cols.c1 + 1));
}

void ScopeTraceLayer::drawKinds (const ScopeTraceBuffer& traces, const Style& style, const Columns& cols, int to)
{
    const int h = image.getHeight();
    const auto lane1 = ScopeGeometry::laneFor (1, style.split, 0.0f, (float) h);
    const auto lane2 = ScopeGeometry::laneFor (2, style.split, 0.0f, (float) h);
    // Without computed hues the traces fall back to plain envelopes.
    const bool spectral = style.spectralColouring && ! traces.primaryHue.empty();
    const int n = traces.traceLength;

    // Bars two pixels wide and the envelope's stroke reach a column or two past the range.
    ScopeRingPainter g (image, ring, cols.c0 - 2, cols.c1 + 2);
    static const std::vector<int> defaultOrder { 0, 1, 2 };

    // Later kinds are painted over earlier ones, so the default order puts the ghost (0) beneath
    // the primary (1) and secondary (2) traces. The ghost is drawn as an envelope even with
    // spectral colouring, and its two traces follow the visibility of the live ones.
    for (int kind : (style.order != nullptr ? *style.order : defaultOrder))
    {
        if (kind == 1 && style.primaryVisible)
        {
            if (spectral)
                drawSpectralBars (g, traces.primaryTrace, traces.primaryHue, n, lane1, 1.0f, cols, style);
            else
                drawEnvelope (g, traces.primaryTrace, n, lane1, traceColour (style.primaryColour, 1.0f, style.brightness),
                              cols, to, style.verticalScale);
        }
        else if (kind == 2 && style.secondaryVisible)
        {
            if (spectral)
                drawSpectralBars (g, traces.secondaryTrace, traces.secondaryHue, n, lane2, 0.7f, cols, style);
            else
                drawEnvelope (g, traces.secondaryTrace, n, lane2, traceColour (style.secondaryColour, 0.7f, style.brightness),
                              cols, to, style.verticalScale);
        }
        else if (kind == 0 && style.ghostShown && ! traces.ghostPrimaryTrace.empty())
        {
            const auto ghost = ghostColour (style.ghostBaseColour);
            if (style.primaryVisible)
                drawEnvelope (g, traces.ghostPrimaryTrace, n, lane1, traceColour (ghost, 0.45f, style.brightness), cols, to,
                              style.verticalScale);
            if (style.secondaryVisible)
                drawEnvelope (g, traces.ghostSecondaryTrace, n, lane2, traceColour (ghost, 0.3f, style.brightness), cols, to,
                              style.verticalScale);
        }
    }
}

void ScopeTraceLayer::drawEnvelope (ScopeRingPainter& g, const ScopeTrace& trace, int traceLength,
                                    const ScopeGeometry::Lane& lane, juce::Colour colour, const Columns& cols, int to,
                                    float verticalScale)
{
    tops.clear();
    bottoms.clear();
    const int n = juce::jmin (traceLength, (int) trace.size());

    for (int x = cols.c0; x < cols.c1; ++x)
    {
        // The end of a column is computed by the same expression as the start of the next, so
        // samples are neither skipped nor read twice: at 2.5 samples per column the first three
        // cover 0-1, 2-4 and 5-6.
        const int start = cols.visStart + (int) (cols.samplesPerColumn * x);
        const int end = juce::jmin (cols.visStart + (int) (cols.samplesPerColumn * (x + 1)), cols.visEnd, to);
        // When zoomed in below one sample per column, some columns hold none. They add no point,
        // and the outline runs straight across them.
        if (end <= start || start < 0 || end > n)
            continue;

        const auto range = columnRange (trace, start, end);
        const float y1 = lane.yOf (range.getStart(), verticalScale);
        const float y2 = lane.yOf (range.getEnd(), verticalScale);
        const float top = juce::jmin (y1, y2);
        // At least one pixel high, so that silence still shows as a line.
        const float bottom = juce::jmax (juce::jmax (y1, y2), top + 1.0f);
        tops.push_back ({ (float) x, top });
        bottoms.push_back ({ (float) x, bottom });
    }

    if (tops.empty())
        return;

    g.setColour (colour);
    fillAndStrokeEnvelope (g, tops, bottoms);
}

void ScopeTraceLayer::fillAndStrokeEnvelope (ScopeRingPainter& g, const std::vector<juce::Point<float>>& tops,
                                             const std::vector<juce::Point<float>>& bottoms)
{
    // The outline (tops left to right, bottoms back) is filled and stroked in runs of columns.
    // JUCE sizes every line of a path's edge table for its busiest line, and a wide envelope
    // that wavers about one row crosses it at every column: one path over 2000 columns made
    // tables of tens of megabytes. The runs meet on whole pixel columns, where the fills
    // leave no seam, and only the outline's own two ends are stroked across.
    constexpr size_t run = 64;
    // Needs at least one point, as n - 1 would wrap at zero; drawEnvelope returns before this when
    // it has none. Both lists have the same length.
    const size_t n = tops.size();
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (size_t first = 0;; first += run)
    {
        // Neighbouring runs share their border point: 130 points give 0 to 64, 64 to 128 and 128
        // to 129.
        const size_t last = std::min (n - 1, first + run);

        juce::Path fill, upper, lower;
        fill.startNewSubPath (tops[first]);
        upper.startNewSubPath (tops[first]);
        lower.startNewSubPath (bottoms[first]);
        for (size_t i = first + 1; i <= last; ++i)
        {
            fill.lineTo (tops[i]);
            upper.lineTo (tops[i]);
            lower.lineTo (bottoms[i]);
        }
        // Counts down from last to first inclusive. The test comes before the decrement, so the
        // unsigned index also works when first is 0.
        for (size_t i = last + 1; i-- > first;)
            fill.lineTo (bottoms[i]);
        fill.closeSubPath();

        g.fillPath (fill);
        g.strokePath (upper, stroke);
        g.strokePath (lower, stroke);

        if (last == n - 1)
            break;
    }

    juce::Path ends;
    ends.startNewSubPath (tops.front());
    ends.lineTo (bottoms.front());
    ends.startNewSubPath (tops.back());
    ends.lineTo (bottoms.back());
    g.strokePath (ends, stroke);
}

void ScopeTraceLayer::drawSpectralBars (ScopeRingPainter& g, const ScopeTrace& trace, const ScopeTrace& hue,
                                        int traceLength, const ScopeGeometry::Lane& lane, float alphaFactor,
                                        const Columns& cols, const Style& style)
{
    const int n = juce::jmin (traceLength, (int) trace.size());
    const int lastHue = (int) hue.size() - 1;
    const float boost = juce::jmax (style.brightness, 1.0f);
    const auto alpha = alphaByte (alphaFactor, style.brightness);
    bool havePrevious = false;
    float previousTop = 0.0f, previousBottom = 0.0f;

    for (int x = cols.c0; x < cols.c1; ++x)
    {
        const int start = cols.visStart + (int) (cols.samplesPerColumn * x);
        const int end = juce::jmin (cols.visStart + (int) (cols.samplesPerColumn * (x + 1)), cols.visEnd);
        if (end <= start || start < 0 || end > n)
            continue;

        const auto range = columnRange (trace, start, end);
        const float y1 = lane.yOf (range.getStart(), style.verticalScale);
        const float y2 = lane.yOf (range.getEnd(), style.verticalScale);
        float top = juce::jmin (y1, y2);
        float bottom = juce::jmax (y1, y2);

        // Each bar reaches to its neighbour, so a steep edge stays one connected stroke.
        const float ownTop = top, ownBottom = bottom;
        if (havePrevious)
        {
            // After a bar from 10 to 20, a column spanning 40 to 50 is drawn from 20 to 50.
            top = juce::jmin (top, previousBottom);
            bottom = juce::jmax (bottom, previousTop);
        }
        // The column's own extent is kept, not the stretched one, so the next bar reaches towards
        // the samples and not towards the join.
        previousTop = ownTop;
        previousBottom = ownBottom;
        havePrevious = true;

        // The hue comes from the middle sample of the column, limited to the hues that exist. With
        // no hues, lastHue is -1 and the line below uses 0 without reading the trace.
        const int middle = juce::jlimit (0, juce::jmax (0, lastHue), (start + end) / 2);
        const float h = lastHue >= 0 ? hue[(size_t) middle] : 0.0f;
        g.setColour (juce::Colour::fromHSV (h, 0.85f, juce::jmin (1.0f, 0.95f * boost), 1.0f).withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> ((float) x, top, 2.0f, juce::jmax (2.0f, bottom - top)));
    }
}

void ScopeTraceLayer::clearTraceColumns (const ScopeTraceBuffer& traces, const Style& style, int from, int to)
{
    if (image.isNull() || image.getHeight() <= 0)
        return;

    const auto cols = columnsFor (traces, style, from, to, false);
    if (! cols.isEmpty())
    {
        clearColumns (cols.c0, cols.c1);
        // Clearing paints nothing beyond its columns, so no extra column is needed on either side.
        recompose (cols.c0, cols.c1);
    }
}

void ScopeTraceLayer::clearOutsideLoop (const ScopeTraceBuffer& traces, const Style& style)
{
    for (const auto& r : traces.loopBlankRanges())
        if (! r.isEmpty())
            clearTraceColumns (traces, style, r.from, r.to);
}

void ScopeTraceLayer::draw (juce::Graphics& g, float scale, juce::Point<float> phase)
{
    // Written as a negated comparison so that a NaN scale is refused too.
    if (image.isNull() || ! (scale > 0.0f))
        return;

    if (hasComposite() && compositeStale)
    {
        // Must be reset before the call, because recompose does nothing while the composite is
        // stale.
        compositeStale = false;
        recompose (0, composite.getWidth());
    }

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (CachedLayer::layerTransform (scale, phase).inverted());
    const auto& picture = hasComposite() ? composite : image;
    const int left = deviceBounds.getX();

    // Follows the transform because deviceBounds is in the units that hold after it.
    g.reduceClipRegion (deviceBounds);

    // Each stretch as an image of its own width: however the clip rounds, none of it can land
    // beside its place.
    ring.forEachPiece (0, ring.width, [&] (int logical, int stored, int w)
    {
        // With the ring at its start, logical and stored columns coincide and the whole picture is
        // used. Otherwise the clipped image refers to the same pixels and copies none.
        const auto stretch = ring.start == 0 ? picture : picture.getClippedImage ({ stored, 0, w, picture.getHeight() });
        const auto at = juce::AffineTransform::translation ((float) (left + logical), (float) deviceBounds.getY());
        if (hasComposite())
            drawOpaqueImage (g, stretch, at);
        else
            g.drawImageTransformed (stretch, at);
    });
}
