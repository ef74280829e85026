// The oscilloscope's painting in layers: the cached grid (carrying the plain skin fill when no
// picture shows), the persistent trace layer in device pixels, then the live overlays.

#include "ui/views/scope/OscilloscopeView.h"

#include <cmath>

#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/CachedLayer.h"
#include "ui/views/scope/ScopeGeometry.h"
#include "ui/views/scope/ScopeGrid.h"
#include "ui/views/scope/ScopeOverlays.h"

void OscilloscopeView::resized()
{
    // The new plot bounds must be in place before the grid is rebuilt, because the grid is painted
    // from them.
    plotBounds = ScopeGeometry::plotBoundsFor (getWidth(), getHeight());
    traces.resetPositions();
    needsFullRedraw = true;
    rebuildGridImage();
}

void OscilloscopeView::rebuildGridImage()
{
    // An empty view drops both the grid and the trace layer's backdrop, so no picture of the
    // former size survives. render() sees the null image and tries again.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        gridImage = {};
        traceLayer.setBackdrop ({});
        return;
    }

    renderScale = CachedLayer::renderScaleOf (*this);
    pixelPhase = getPixelPhase (*this);
    // The size is in device pixels and includes the fractional start, so the last column still
    // fits: 300 wide at scale 1.5 with phase 0.5 gives 450.5, rounded up to 451.
    const int w = (int) std::ceil ((float) getWidth() * renderScale + pixelPhase.x);
    const int h = (int) std::ceil ((float) getHeight() * renderScale + pixelPhase.y);

    // Without a background picture the skin is a plain fill, which the grid then carries itself:
    // an opaque grid, and traces composed onto it, are copied on each frame instead of blended.
    gridOpaque = ! SkinBackground::getInstance().hasPicture();
    gridBackground = currentPalette.background;
    // The RGB image is created without clearing, which is only right because fillAll() below
    // paints each of its pixels.
    gridImage = gridOpaque ? juce::Image (juce::Image::RGB, juce::jmax (1, w), juce::jmax (1, h), false, juce::NativeImageType())
                           : CachedLayer::makeNativeImage (w, h);

    {
        juce::Graphics g (gridImage);
        if (gridOpaque)
            g.fillAll (gridBackground);
        // From here on the grid is painted in the view's logical coordinates, and the transform
        // places it on the image's device pixels.
        g.addTransform (CachedLayer::layerTransform (renderScale, pixelPhase));

        ScopeGrid::Spec spec;
        spec.plot = plotBounds;
        spec.split = splitView;
        spec.verticalScale = verticalScale;
        spec.windowMs = windowLengthMs;
        spec.zoom = gestures.getZoom();
        spec.scroll = gestures.getScroll();
        spec.gridColour = gridColour;
        spec.scaleColour = currentPalette.scaleLabel;
        ScopeGrid::paint (g, spec);
    }

    // A grid with transparency cannot serve as backdrop, so the layer then gets a null image. This
    // has to follow every rebuild, or traces would be composed onto an outdated grid.
    traceLayer.setBackdrop (gridOpaque ? gridImage : juce::Image());
}

void OscilloscopeView::redrawTraceLayer()
{
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (! (renderScale > 0.0f))
    {
        renderScale = CachedLayer::renderScaleOf (*this);
        pixelPhase = getPixelPhase (*this);
    }

    const auto plot = plotBounds.toNearestInt();
    // Edges are rounded one by one and the size is their difference. At scale 1.25 and phase 0,
    // edges 5 and 15 land on 6 and 19, a width of 13, where rounding the scaled width alone could
    // give 12.
    auto toDevice = [this] (int edge, float phase) { return juce::roundToInt ((float) edge * renderScale + phase); };
    const int left = toDevice (plot.getX(), pixelPhase.x);
    const int top = toDevice (plot.getY(), pixelPhase.y);
    const int right = toDevice (plot.getRight(), pixelPhase.x);
    const int bottom = toDevice (plot.getBottom(), pixelPhase.y);

    // The redraw flag is cleared only when the layer could be prepared; otherwise it stays set and
    // the next render() tries again.
    if (traceLayer.prepare ({ left, top, right - left, bottom - top }))
    {
        drawNewSegments (0, traces.drawnEnd);
        clearOutsideLoop();
        needsFullRedraw = false;
    }
}

void OscilloscopeView::drawGrid (juce::Graphics& g, bool plotCovered)
{
    if (! plotCovered)
    {
        CachedLayer::drawCachedImage (g, gridImage, renderScale, pixelPhase);
        return;
    }

    // The trace layer's opaque composite already holds the grid under the plot: copying it
    // there as well would move most of the grid's pixels twice a frame.
    juce::Graphics::ScopedSaveState state (g);
    // Undoing the layer transform makes the context work in device pixels, the units of the
    // excluded rectangle and of the grid image drawn at 0, 0.
    g.addTransform (CachedLayer::layerTransform (renderScale, pixelPhase).inverted());
    g.excludeClipRegion (traceLayer.getDeviceBounds());
    if (gridOpaque)
        drawOpaqueImage (g, gridImage, {});
    else
        g.drawImageAt (gridImage, 0, 0);
}

juce::String OscilloscopeView::getOffsetBadgeText() const
{
    if (! isHostMode())
        return {};
    return ScopeGeometry::offsetBadgeText (timeOffsetBeats, ScopeTimebase::getDivisionBeats (timeDivisionIndex), bpm);
}

void OscilloscopeView::render (juce::Graphics& g)
{
    const bool opaqueBackdrop = ! SkinBackground::getInstance().hasPicture();
    if (! opaqueBackdrop)
        paintSkinBackground (g, *this);

    // Both checks run before the condition below, so its short circuit cannot skip either of them.
    const bool scaleMoved = CachedLayer::renderScaleChanged (*this, renderScale);
    const bool phaseMoved = CachedLayer::pixelOffsetChanged (*this, pixelPhase);
    if (gridImage.isNull() || scaleMoved || phaseMoved || opaqueBackdrop != gridOpaque
        || (gridOpaque && gridBackground != currentPalette.background))
    {
        // Comes before any trace drawing, as it also sets the scale, the phase and the backdrop
        // that the trace layer uses.
        rebuildGridImage();
        needsFullRedraw = true;
    }
    const bool showsTraces = traces.traceLength > 0;
    if (showsTraces)
    {
        // A drag that rests for a few frames gets its exact picture.
        constexpr int restingFrames = 3;
        // setTimeOffset() zeroes the counter whenever it shifts the picture, so the exact redraw
        // comes with the fourth frame after the last shift.
        if (! traceLayer.isExact() && ++framesSinceOffsetMove > restingFrames)
            needsFullRedraw = true;
        if (needsFullRedraw)
            redrawTraceLayer();
    }

    drawGrid (g, showsTraces && traceLayer.drawsOpaque());

    if (showsTraces)
    {
        traceLayer.draw (g, renderScale, pixelPhase);

        const auto visible = ScopeGeometry::visibleRange (traces.traceLength, gestures.getZoom(), gestures.getScroll());
        ScopeOverlays::drawWriteHead (g, plotBounds, traces.writePosition, traces.traceLength, visible, backgroundColour);
        ScopeOverlays::drawScrollStrip (g, plotBounds, gestures.getZoom(), gestures.getScroll(),
                                        gestures.getActiveDrag() == ScopeGestures::Drag::strip, gridColour, labelColour);
        ScopeOverlays::drawOffsetBadge (g, plotBounds, getOffsetBadgeText(), labelColour);
    }

    // Drawn last, above the other overlays, and also when there are no traces yet.
    if (dbCursorEnabled && cursorVisible)
        ScopeOverlays::drawDbCursor (g, plotBounds, cursorPosition, splitView, verticalScale, backgroundColour, labelColour);
}
