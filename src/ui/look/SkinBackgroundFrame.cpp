// The animated picture: the driver's steps, and the frame of the whole content area that the
// picture, the live layer and the veil are composed into once per step, each panel then copying
// its slice.

#include "ui/look/SkinBackground.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinBackgroundCanvas.h"
#include "ui/look/SkinLayerRaster.h"
#include "ui/look/SkinLayerRasterBlend.h"
#include "ui/look/ThemePalette.h"

using SkinBackgroundCanvas::designCanvas;
using SkinBackgroundCanvas::fillPlacement;

double SkinBackground::getPaintTime() const
{
    // While the driver steps, every paint shows its step, so that a repaint of part of the
    // window between two steps never shows another time than the rest of it.
    auto now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    if (stepTime >= 0.0 && (stepHeld || (now >= stepWallClock && now - stepWallClock < stepLifetimeSeconds)))
        return stepTime;
    if (frame.isValid() && now >= frameTime && now - frameTime < frameReuseSeconds)
        now = frameTime;
    return now;
}

juce::RectangleList<int> SkinBackground::advanceAnimation (juce::Component& contentRoot, double now)
{
    const auto wall = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    const bool fresh = stepTime >= 0.0 && (stepHeld || (wall >= stepWallClock && wall - stepWallClock < stepLifetimeSeconds));
    const auto from = stepTime;
    stepTime = now;
    stepWallClock = wall;
    stepHeld = false;

    const auto content = contentRoot.getLocalBounds();
    if (! fresh)
        return juce::RectangleList<int> (content);

    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&contentRoot) * getComponentDisplayScale (contentRoot);
    return getAnimationChange (content, scale, from, now);
}

void SkinBackground::holdStepAt (double timeSeconds)
{
    stepTime = timeSeconds;
    stepWallClock = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    stepHeld = true;
}

juce::RectangleList<int> SkinBackground::getAnimationChange (juce::Rectangle<int> content, float scale, double from, double to)
{
    const juce::RectangleList<int> all (content);
    if (! isAnimating() || ! std::isfinite (scale) || ! (scale > 0.0f) || ! std::isfinite (from) || ! std::isfinite (to))
        return all;

    // The frame places the picture on whole device pixels and the veil in whole alpha steps, as
    // they were at the start of their scene step.
    const auto zeroOrigin = content.withZeroOrigin().toFloat();
    const auto sceneFrom = getSceneTime (from), sceneTo = getSceneTime (to);
    const auto before = getPictureArea (zeroOrigin, true, sceneFrom), after = getPictureArea (zeroOrigin, true, sceneTo);
    if (juce::roundToInt (before.getX() * scale) != juce::roundToInt (after.getX() * scale)
        || juce::roundToInt (before.getY() * scale) != juce::roundToInt (after.getY() * scale)
        || getVeilAlpha (sceneFrom) != getVeilAlpha (sceneTo))
        return all;

    if (! isThemePictureActive())
        return {};

    const auto live = SkinAnimations::getLiveArea (loadedTheme, from, to);
    const auto toContent = fillPlacement.getTransformToFit (designCanvas, after);

    juce::RectangleList<int> changed;
    for (const auto& r : live)
        changed.add (r.transformedBy (toContent).expanded (2.0f / scale + 1.0f).getSmallestIntegerContainer()
                         .translated (content.getX(), content.getY()).getIntersection (content));
    changed.consolidate();
    return changed;
}

bool SkinBackground::ensureFrame (juce::Rectangle<float> content, float scale, double timeSeconds)
{
    if (! std::isfinite (scale) || ! (scale > 0.0f))
        return false;

    // The panels of one window differ in their units (the editor is outside the UI-scale
    // transform, its children inside) but share the device pixels: the frame is keyed by those.
    const juce::Point<float> deviceSize (content.getWidth() * scale, content.getHeight() * scale);
    const bool sameCanvas = frame.isValid() && frameRenderKey == renderKeySerial && isRenderKeyCurrent()
                         && std::abs (deviceSize.x - frameDeviceSize.x) < 0.5f
                         && std::abs (deviceSize.y - frameDeviceSize.y) < 0.5f;

    if (sameCanvas && frameTime == timeSeconds)
        return true;

    if (! (sameCanvas && updateFrame (content.withZeroOrigin(), scale, timeSeconds)))
        composeFrame (content.withZeroOrigin(), scale, timeSeconds);

    return frame.isValid();
}

bool SkinBackground::updateFrame (juce::Rectangle<float> content, float scale, double timeSeconds)
{
    // Within one scene step the picture and the veil stay; only where the live layer can differ
    // is composed again, exactly as a whole frame would compose it there.
    const auto sceneTime = getSceneTime (timeSeconds);
    if (sceneTime != getSceneTime (frameTime) || ! isThemePictureActive())
        return false;

    const auto area = getPictureArea (content, true, sceneTime);
    const auto& render = getRender (getRenderSize (area, scale));
    const auto deviceArea = area.transformedBy (juce::AffineTransform::scale (scale));
    const auto x = juce::roundToInt (deviceArea.getX()), y = juce::roundToInt (deviceArea.getY());
    if (! render.getBounds().translated (x, y).contains (frame.getBounds()) || render.getFormat() != frame.getFormat())
        return false;

    const auto toDevice = fillPlacement.getTransformToFit (designCanvas, area).scaled (scale);
    juce::RectangleList<int> changed;
    for (const auto& r : SkinAnimations::getLiveArea (loadedTheme, frameTime, timeSeconds))
        changed.add (r.transformedBy (toDevice).expanded (2.0f + scale).getSmallestIntegerContainer().getIntersection (frame.getBounds()));

    // Most of the frame is as quickly composed whole.
    std::int64_t changedPixels = 0;
    for (const auto& r : changed)
        changedPixels += (std::int64_t) r.getWidth() * r.getHeight();
    if (changedPixels * 10 > (std::int64_t) frame.getWidth() * frame.getHeight() * 7)
        return false;

    const auto veil = currentPalette.background.withAlpha ((juce::uint8) getVeilAlpha (sceneTime)).getPixelARGB();
    const auto deviceContent = content.transformedBy (juce::AffineTransform::scale (scale));
    for (const auto& r : changed)
    {
        {
            const juce::Image::BitmapData in (render, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData out (frame, juce::Image::BitmapData::writeOnly);
            for (int row = r.getY(); row < r.getBottom(); ++row)
                std::memcpy (out.getPixelPointer (r.getX(), row), in.getPixelPointer (r.getX() - x, row - y),
                             (size_t) (r.getWidth() * out.pixelStride));
        }

        {
            juce::Graphics fg (frame);
            fg.reduceClipRegion (r);
            fg.addTransform (toDevice);
            const SkinLayerRaster::DeviceTarget target (fg, frame, toDevice, r);
            SkinAnimations::paint (fg, loadedTheme, timeSeconds, opacity);
        }

        const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
        SkinLayerRaster::Blend::solidCovered (pixels, deviceContent, r, veil);
    }

    frameTime = timeSeconds;
    ++frameCount;
    return true;
}

bool SkinBackground::paintAnimated (juce::Graphics& g, juce::Rectangle<float> content, double timeSeconds)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! ensureFrame (content, scale, timeSeconds))
        return false;

    // With the content's origin on the device grid, as it is for every panel of a window, the
    // transform is a plain translation and the frame is copied, not resampled.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    drawOpaqueImage (g, frame, juce::AffineTransform::scale (1.0f / scale).translated (content.getX(), content.getY()));
    return true;
}

void SkinBackground::composeFrame (juce::Rectangle<float> content, float scale, double timeSeconds)
{
    const auto background = currentPalette.background;
    const auto sceneTime = getSceneTime (timeSeconds);
    const auto area = getPictureArea (content, true, sceneTime);
    const auto& render = getRender (getRenderSize (area, scale));

    // One spare device pixel each way covers the rounding of the panels' bounds.
    const auto w = juce::jlimit (1, 8192, (int) std::ceil (content.getWidth() * scale) + 1);
    const auto h = juce::jlimit (1, 8192, (int) std::ceil (content.getHeight() * scale) + 1);
    if (! frame.isValid() || frame.getWidth() != w || frame.getHeight() != h)
        frame = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

    const auto deviceContent = content.transformedBy (juce::AffineTransform::scale (scale));
    const auto deviceArea = area.transformedBy (juce::AffineTransform::scale (scale));
    placePicture (render, deviceArea, background);

    if (isThemePictureActive())
    {
        juce::Graphics fg (frame);
        const auto toDevice = fillPlacement.getTransformToFit (designCanvas, area).scaled (scale);
        fg.addTransform (toDevice);
        const SkinLayerRaster::DeviceTarget target (fg, frame, toDevice);
        SkinAnimations::paint (fg, loadedTheme, timeSeconds, opacity);
    }

    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
    SkinLayerRaster::Blend::solidCovered (pixels, deviceContent, frame.getBounds(),
                                          background.withAlpha ((juce::uint8) getVeilAlpha (sceneTime)).getPixelARGB());

    frameTime = timeSeconds;
    frameDeviceSize = { content.getWidth() * scale, content.getHeight() * scale };
    frameRenderKey = renderKeySerial;
    ++frameCount;
}

void SkinBackground::placePicture (const juce::Image& render, juce::Rectangle<float> deviceArea, juce::Colour background)
{
    // The picture moves by whole device pixels: its render is made at the area's device size, so
    // a copy of its rows is all the frame needs. A render reused at a size a pixel or two off may
    // leave a strip at an edge, which shows the colour as JUCE's placement would.
    const auto x = juce::roundToInt (deviceArea.getX()), y = juce::roundToInt (deviceArea.getY());
    const auto placed = render.getBounds().translated (x, y);

    if (! placed.contains (frame.getBounds()) || render.getFormat() != frame.getFormat())
    {
        juce::Graphics fg (frame);
        fg.fillAll (background);
        fg.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        fg.drawImage (render, deviceArea, juce::RectanglePlacement::stretchToFit);
        return;
    }

    const juce::Image::BitmapData in (render, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (frame, juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < out.height; ++row)
        std::memcpy (out.getLinePointer (row), in.getPixelPointer (-x, row - y), (size_t) (out.width * out.pixelStride));
}
