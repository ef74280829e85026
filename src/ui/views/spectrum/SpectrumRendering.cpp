// The analyser's painting in layers: skin background, cached grid, low-frequency glow, the cached
// curve layer in the user's drawing order, then the live overlays of the pointer gestures.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <cmath>

#include "ui/look/SkinBackground.h"
#include "ui/look/Typography.h"
#include "ui/views/CachedLayer.h"
#include "ui/views/spectrum/SpectrumDrawing.h"

namespace
{
juce::Colour boosted (juce::Colour c, float boost)
{
    return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), juce::jmin (1.0f, c.getBrightness() * boost), c.getFloatAlpha());
}

juce::Rectangle<int> roundedRect (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()) };
}
} // namespace

void SpectrumAnalyzer::render (juce::Graphics& g)
{
    // Without a background picture the skin is a plain fill, which the grid image then carries
    // itself: an opaque image is blitted by a plain copy instead of a blend of every pixel.
    const bool opaqueBackdrop = ! SkinBackground::getInstance().hasPicture();
    const bool scaleMoved = CachedLayer::renderScaleChanged (*this, renderScale);
    const bool phaseMoved = CachedLayer::pixelOffsetChanged (*this, pixelOffset);

    if (scaleMoved || phaseMoved || grid.needsRebuildFor (opaqueBackdrop, currentPalette.background))
    {
        rebuildGridImage();
        curveLayerDirty = true;
    }

    // Over a picture the skin composes the grid with its slice once per animation frame.
    if (! opaqueBackdrop)
        SkinBackground::getInstance().paintWithLayer (g, *this, grid.getImage(), CachedLayer::layerTransform (renderScale, pixelOffset));
    else if (grid.getImage().isValid())
        CachedLayer::drawCachedImage (g, grid.getImage(), renderScale, pixelOffset);

    drawGlow (g);
    drawCurves (g);
    renderOverlays (g);
    paintedCurves = currentCurveBands();
}

CurveBands SpectrumAnalyzer::currentCurveBands() const
{
    CurveBands bands (roundedRect (plotArea));
    const auto offset = plotArea.getPosition();
    const auto addPair = [&] (const SpectrumChannel& channel, bool peaks)
    {
        const auto& c = channel.getCurves();
        if (primaryVisible)
            bands.addPath (peaks ? c.primaryPeakPath : c.primaryPath, offset);
        if (secondaryVisible)
            bands.addPath (peaks ? c.secondaryPeakPath : c.secondaryPath, offset);
    };

    addPair (live, false);
    if (ghostShown)
        addPair (ghost, false);
    if (peakHold)
    {
        addPair (live, true);
        if (ghostShown)
            addPair (ghost, true);
    }

    if (lowFrequencyLevel > 0.001f)
        bands.addFullHeight (plotArea.getX(), plotArea.getX() + plotArea.getWidth() * 0.18f * lowFrequencyLevel + 1.0f);

    return bands;
}

void SpectrumAnalyzer::repaintChangedPicture()
{
    // The read-outs under the pointer follow the curves, and the post effect's picture is
    // made whole: those frames repaint everything.
    const bool readoutsShown = pointer.getHover().active || pointer.getMeasurement().active || pointer.getDragAudition().active;
    if (readoutsShown || getPostEffectAmount() > 0.0f)
    {
        repaint();
        return;
    }

    // Three pixels cover the stroke's width, its antialiasing and its snap to the pixel grid.
    constexpr int strokeMargin = 3;
    for (const auto& r : currentCurveBands().differingArea (paintedCurves, strokeMargin))
        repaint (r);
}

void SpectrumAnalyzer::drawCurves (juce::Graphics& g)
{
    if (getWidth() < 1 || getHeight() < 1)
    {
        curveLayer = {};
        return;
    }

    const float deviceScale = renderScale > 0.0f ? renderScale : CachedLayer::renderScaleOf (*this);
    const float layerScale = juce::jmin (highDpi ? std::numeric_limits<float>::infinity() : 1.0f, deviceScale);
    curveLayerAtDeviceScale = layerScale >= deviceScale - 0.001f;

    if (curveLayerAtDeviceScale)
    {
        // At the device scale the curves are stroked straight onto the screen: the software
        // renderer blends a full-size layer image more slowly than it draws the curves, so a
        // cached layer would cost more on every frame than it saves.
        curveLayer = {};
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (roundedRect (plotArea));
        drawCurveLayerContents (g);
        curveLayerDirty = false;
        return;
    }

    if (curveLayerDirty || curveLayer.isNull())
        redrawCurveLayer (layerScale);

    g.drawImage (curveLayer, getLocalBounds().toFloat());
}

void SpectrumAnalyzer::drawGlow (juce::Graphics& g) const
{
    const float level = lowFrequencyLevel;
    if (level <= 0.001f)
        return;

    const float w = plotArea.getWidth() * 0.18f * level;
    const juce::Colour glow (0xffff4400);
    g.setGradientFill (juce::ColourGradient (glow.withAlpha ((juce::uint8) juce::roundToInt (0.45f * level * 255.0f)),
                                             plotArea.getX(), 0.0f, glow.withAlpha ((juce::uint8) 0),
                                             plotArea.getX() + w, 0.0f, false));
    g.fillRect (plotArea.getX(), plotArea.getY(), w, plotArea.getHeight());
}

//==============================================================================
void SpectrumAnalyzer::redrawCurveLayer (float s)
{
    // Below the device scale (high-resolution drawing off) the layer trades sharpness for
    // speed: drawn at scale s and stretched onto the component.
    const juce::Point<int> size (juce::jmax (1, juce::roundToInt ((float) getWidth() * s)),
                                 juce::jmax (1, juce::roundToInt ((float) getHeight() * s)));

    if (curveLayer.isValid() && curveLayer.getWidth() == size.x && curveLayer.getHeight() == size.y)
        curveLayer.clear (curveLayer.getBounds());
    else
        curveLayer = CachedLayer::makeNativeImage (size.x, size.y);

    {
        juce::Graphics g (curveLayer);
        g.addTransform (juce::AffineTransform::scale (s));
        g.reduceClipRegion (roundedRect (plotArea));
        drawCurveLayerContents (g);
    }

    curveLayerDirty = false;
}

void SpectrumAnalyzer::drawCurveLayerContents (juce::Graphics& g)
{
    for (const int id : curveDrawOrder.order)
    {
        switch (id)
        {
            case CurveDrawOrder::ghost:
                drawGhostCurves (g);
                break;
            case CurveDrawOrder::primary:
                if (primaryVisible)
                    drawCurve (g, live.getCurves().primaryPath, primaryColour, false);
                break;
            case CurveDrawOrder::secondary:
                if (secondaryVisible)
                    drawCurve (g, live.getCurves().secondaryPath, secondaryColour, true);
                break;
            case CurveDrawOrder::peakHold:
                drawPeakCurves (g);
                break;
            case CurveDrawOrder::guideLines:
                drawReferenceLines (g, plotArea.getY());
                if (splitSpectrum)
                    drawReferenceLines (g, plotArea.getY() + plotArea.getHeight() * 0.5f);
                drawReferenceLegend (g);
                break;
            default:
                break;  // unknown ids from a damaged setting are skipped
        }
    }
}

void SpectrumAnalyzer::drawGhostCurves (juce::Graphics& g)
{
    if (! ghostShown || ghost.getCurves().primaryPath.isEmpty())
        return;

    const float fillAlpha = listeningToGhost ? 0.11f : 0.08f;
    const float strokeAlpha = listeningToGhost ? 0.5f : 0.35f;
    const auto toPlot = juce::AffineTransform::translation (plotArea.getX(), plotArea.getY());

    auto draw = [&] (const juce::Path& path, juce::Colour colour, bool secondary)
    {
        g.setColour (colour.withAlpha (fillAlpha));
        g.fillPath (path, toPlot);
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (curveStrokeClip (secondary));
        SpectrumDrawing::strokeSnappedPath (g, path, colour.withAlpha (strokeAlpha), toPlot, 1.0f);
    };

    if (secondaryVisible)
        draw (ghost.getCurves().secondaryPath, referenceSecondaryColour, true);
    if (primaryVisible)
        draw (ghost.getCurves().primaryPath, referencePrimaryColour, false);
}

void SpectrumAnalyzer::drawPeakCurves (juce::Graphics& g)
{
    if (! peakHold)
        return;

    const float b = brightness;
    const auto toPlot = juce::AffineTransform::translation (plotArea.getX(), plotArea.getY());

    auto draw = [&] (const juce::Path& path, juce::Colour trace)
    {
        const auto light = trace.interpolatedWith (juce::Colours::white, 0.45f);
        const auto colour = boosted (light, juce::jmax (b, 1.0f)).withAlpha (juce::jmin (1.0f, 0.8f * b));
        SpectrumDrawing::strokeSnappedPath (g, path, colour, toPlot, 1.0f);
    };

    if (ghostShown)
    {
        if (secondaryVisible)
            draw (ghost.getCurves().secondaryPeakPath, referenceSecondaryColour);
        if (primaryVisible)
            draw (ghost.getCurves().primaryPeakPath, referencePrimaryColour);
    }

    if (secondaryVisible)
        draw (live.getCurves().secondaryPeakPath, secondaryColour);
    if (primaryVisible)
        draw (live.getCurves().primaryPeakPath, primaryColour);
}

juce::Rectangle<int> SpectrumAnalyzer::curveStrokeClip (bool secondary) const noexcept
{
    // A closed curve runs down its vertical ends to the base of its band and along it, and a
    // silent curve lies on that base too: a stroke there would show as a half-opacity line along
    // the plot's edges. The stroke keeps clear of the band's last row and of the plot's first
    // and last columns; the fill still reaches them.
    const auto plot = roundedRect (plotArea);
    const int half = juce::roundToInt (plotArea.getHeight() * 0.5f);
    const int top = splitSpectrum && secondary ? plot.getY() + half : plot.getY();
    const int bottom = splitSpectrum && ! secondary ? plot.getY() + half : plot.getBottom();
    return { plot.getX() + 1, top, juce::jmax (0, plot.getWidth() - 2), juce::jmax (0, bottom - top - 1) };
}

void SpectrumAnalyzer::drawCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, bool secondary)
{
    const float b = brightness;
    const float boost = juce::jmax (b, 1.0f);
    const auto c = boosted (colour, boost);
    const auto toPlot = juce::AffineTransform::translation (plotArea.getX(), plotArea.getY());

    if (fillMode == FillMode::gradient)
    {
        fillCurveGradient (g, path, colour, b, boost);
    }
    else if (fillMode == FillMode::solid && ! path.isEmpty() && ! g.getClipBounds().isEmpty())
    {
        g.setColour (c.withAlpha (juce::jmin (1.0f, b * 0.5f)));
        g.fillPath (path, toPlot);
    }

    const auto strokeColour = c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * b)));
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (curveStrokeClip (secondary));
    SpectrumDrawing::strokeSnappedPath (g, path, strokeColour, toPlot, 1.0f);
}

void SpectrumAnalyzer::fillCurveGradient (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float b, float boost)
{
    const float d = renderScale > 0.0f ? renderScale : 1.0f;
    const auto offset = curveLayerAtDeviceScale ? pixelOffset : juce::Point<float>();

    const int x0 = juce::roundToInt (plotArea.getX() * d + offset.x);
    const int x1 = juce::roundToInt (plotArea.getRight() * d + offset.x);
    const int y0 = juce::roundToInt (plotArea.getY() * d + offset.y);
    const int y1 = juce::roundToInt (plotArea.getBottom() * d + offset.y);
    if (x0 >= x1 || y0 >= y1 || path.isEmpty())
        return;

    const auto& strip = getGradientStrip (colour, b, boost, y1 - y0);

    // Tiling one cached strip in device pixels is far cheaper than a gradient fill of the path.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path, juce::AffineTransform::translation (plotArea.getX(), plotArea.getY()));
    g.addTransform (CachedLayer::layerTransform (d, offset).inverted());
    for (int x = x0; x < x1; x += strip.getWidth())
        g.drawImageAt (strip, x, y0);
}

const juce::Image& SpectrumAnalyzer::getGradientStrip (juce::Colour colour, float b, float boost, int height)
{
    const int h = juce::jmax (1, height);
    ++gradientClock;

    for (auto& slot : gradientStrips)
    {
        if (slot.image.isValid() && slot.colour == colour && std::abs (slot.brightnessKey - b) < 1.0e-6f
            && slot.image.getHeight() == h)
        {
            slot.lastUse = gradientClock;
            return slot.image;
        }
    }

    // The least recently used slot goes, so the strips of the two live curves both stay.
    auto* victim = &gradientStrips[0];
    for (auto& slot : gradientStrips)
        if (slot.lastUse < victim->lastUse)
            victim = &slot;

    const auto top = boosted (colour, boost).withAlpha (juce::jmin (1.0f, 0.3f * b));
    victim->image = juce::Image (juce::Image::ARGB, 64, h, true);
    {
        juce::Graphics sg (victim->image);
        sg.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, top.withAlpha ((juce::uint8) 0), 0.0f, (float) h, false));
        sg.fillAll();
    }
    victim->colour = colour;
    victim->brightnessKey = b;
    victim->lastUse = gradientClock;
    return victim->image;
}

//==============================================================================
