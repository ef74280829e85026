#include "ui/look/SkinBackground.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ui/look/BitmapDecoder.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinLayerRaster.h"
#include "ui/look/SkinLayerRasterBlend.h"
#include "ui/look/SvgPicture.h"
#include "ui/look/ThemePalette.h"
#include "io/RegularFileInputStream.h"

namespace
{
    constexpr float defaultOpacity = 0.35f;
    constexpr double secondsPerDay = 86400.0;

    // The pictures are centred and fill their area, cropping what overflows (the canvas is 16:9,
    // the window rarely is).
    const juce::RectanglePlacement fillPlacement (juce::RectanglePlacement::centred
                                                  | juce::RectanglePlacement::fillDestination);

    const juce::Rectangle<float> designCanvas (0.0f, 0.0f, SkinAnimations::canvasWidth, SkinAnimations::canvasHeight);

    float sanitiseOpacity (float value) noexcept
    {
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : defaultOpacity;
    }

    /** Only absolute paths name a picture file; anything else names none. */
    juce::File toFile (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    bool isPictureFile (const juce::File& file)
    {
        return file != juce::File() && isRegularFile (file);
    }

    // Larger than any background picture a user would choose.
    constexpr juce::int64 maxPictureFileBytes = (juce::int64) 64 << 20;

    /** Decodes a bitmap picture file by its content; nothing for a damaged or unknown one. */
    juce::Image decodePictureFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (RegularFileInputStream::readWhole (file, maxPictureFileBytes, data) != RegularFileInputStream::Outcome::read)
            return {};

        return BitmapDecoder::decode (data.getData(), data.getSize());
    }

    double wrapDay (double timeSeconds) noexcept
    {
        const double t = std::fmod (timeSeconds, secondsPerDay);
        return t < 0.0 ? t + secondsPerDay : t;
    }
}

//==============================================================================
SkinBackground& SkinBackground::getInstance()
{
    static SkinBackground instance;
    return instance;
}

void SkinBackground::setSource (int newMode, const juce::String& path, float newOpacity)
{
    mode = newMode;
    imagePath = path;
    opacity = sanitiseOpacity (newOpacity);
}

void SkinBackground::setOpacity (float newOpacity)   { opacity = sanitiseOpacity (newOpacity); }
void SkinBackground::setAnimate (bool shouldAnimate) { animate = shouldAnimate; }

void SkinBackground::refresh()
{
    if (loaded && mode == loadedMode)
    {
        // Files are compared the way the platform compares them: on Linux a name that differs only
        // in letter case is another file.
        if (mode == imageFile && toFile (imagePath) == toFile (loadedPath))
            return;

        if (mode == themeDefault && currentThemeId == loadedTheme)
            return;

        if (mode != imageFile && mode != themeDefault)
            return;
    }

    load();
}

void SkinBackground::load()
{
    clear();

    if (mode == themeDefault)
    {
        const auto resource = findEmbeddedResource (Themes::getBackgroundResourceName (currentThemeId));
        if (resource.isPresent())
            drawable = juce::Drawable::createFromImageData (resource.data, (size_t) resource.size);
    }
    else if (mode == imageFile)
    {
        const auto file = toFile (imagePath);

        if (isPictureFile (file))
        {
            if (file.hasFileExtension ("svg"))
                drawable = SvgPicture::load (file);
            else
                image = decodePictureFile (file);
        }
    }

    loaded = true;
    loadedMode = mode;
    loadedPath = imagePath;
    loadedTheme = currentThemeId;
}

bool SkinBackground::hasPicture()
{
    refresh();
    return (image.isValid() || drawable != nullptr) && opacity > 0.0f;
}

bool SkinBackground::isAnimating()
{
    return animate && hasPicture();
}

bool SkinBackground::isThemePictureActive() const noexcept
{
    return loadedMode == themeDefault && drawable != nullptr && SkinAnimations::isAnimatedTheme (loadedTheme);
}

void SkinBackground::clear()
{
    image = {};
    drawable.reset();
    clearRenderCache();
    ++generation;
}

void SkinBackground::reset()
{
    clear();
    loaded = false;
    renderCount = 0;
    frameCount = 0;
    layerCompositeCount = 0;
    stepTime = -1.0;
    stepWallClock = -1.0;
}

void SkinBackground::clearRenderCache()
{
    for (auto& entry : renderCache)
        entry = {};

    frame = {};
    frameRenderKey = -1;
    ++renderKeySerial;

    for (auto& composite : layerComposites)
        composite = {};
}

bool SkinBackground::isRenderKeyCurrent() const noexcept
{
    return generation == cachedGeneration && currentPalette.background == cachedColour
        && opacity == cachedOpacity && animate == cachedAnimate;
}

std::array<juce::Rectangle<int>, 3> SkinBackground::getCachedRenderSizes() const
{
    std::array<juce::Rectangle<int>, 3> sizes;
    for (size_t i = 0; i < renderCache.size(); ++i)
        sizes[i] = renderCache[i].image.getBounds();
    return sizes;
}

juce::Colour SkinBackground::skinFillColour (juce::Colour colour)
{
    if (! hasPicture())
        return colour;

    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.55f)));
}

//==============================================================================
juce::Rectangle<float> SkinBackground::getPictureArea (juce::Rectangle<float> content, bool animating, double timeSeconds)
{
    if (! animating)
        return content;

    const double a = wrapDay (timeSeconds) * juce::MathConstants<double>::twoPi;
    const double w = content.getWidth(), h = content.getHeight();
    const double x = content.getX() - 0.03 * w + std::sin (a / 47.0) * 0.03 * w;
    const double y = content.getY() - 0.03 * h + std::sin (a / 61.0 + 1.0) * 0.03 * h;

    return { (float) x, (float) y, (float) (1.06 * w), (float) (1.06 * h) };
}

juce::Rectangle<int> SkinBackground::getRenderSize (juce::Rectangle<float> pictureArea, float physicalScale)
{
    const auto side = [physicalScale] (float length)
    {
        const double pixels = (double) length * (double) physicalScale;
        return std::isfinite (pixels) ? juce::jlimit (1, 8192, (int) std::lround (juce::jmin (pixels, 1.0e6))) : 1;
    };

    return { side (pictureArea.getWidth()), side (pictureArea.getHeight()) };
}

static_assert (SkinBackground::sceneStepsPerSecond == SkinAnimations::slowStepsPerSecond,
               "the layers' slow parts step with the picture");

double SkinBackground::getSceneTime (double timeSeconds)
{
    return std::floor (timeSeconds * sceneStepsPerSecond) / sceneStepsPerSecond;
}

int SkinBackground::getVeilAlpha (double timeSeconds)
{
    const double wave = 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * wrapDay (timeSeconds) / 14.0);
    return juce::jlimit (0, 255, juce::roundToInt (255.0 * 0.1 * wave));
}

juce::Component& SkinBackground::findContentRoot (juce::Component& component)
{
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getComponentID() == contentRootId)
            return *parent;

    for (auto* child : component.getChildren())
        if (child->getComponentID() == contentRootId)
            return *child;

    return component;
}

//==============================================================================
double SkinBackground::getPaintTime() const
{
    // While the driver steps, every paint shows its step, so that a repaint of part of the
    // window between two steps never shows another time than the rest of it.
    auto now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    if (stepTime >= 0.0 && now >= stepWallClock && now - stepWallClock < stepLifetimeSeconds)
        return stepTime;
    if (frame.isValid() && now >= frameTime && now - frameTime < frameReuseSeconds)
        now = frameTime;
    return now;
}

juce::RectangleList<int> SkinBackground::advanceAnimation (juce::Component& contentRoot, double now)
{
    const auto wall = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    const bool fresh = stepTime >= 0.0 && wall >= stepWallClock && wall - stepWallClock < stepLifetimeSeconds;
    const auto from = stepTime;
    stepTime = now;
    stepWallClock = wall;

    const auto content = contentRoot.getLocalBounds();
    if (! fresh)
        return juce::RectangleList<int> (content);

    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&contentRoot) * getComponentDisplayScale (contentRoot);
    return getAnimationChange (content, scale, from, now);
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

void SkinBackground::paint (juce::Graphics& g, juce::Component& component)
{
    paintAt (g, component, getPaintTime());
}

juce::Rectangle<float> SkinBackground::getContentArea (juce::Component& component)
{
    auto& root = findContentRoot (component);
    return (&root == &component ? component.getLocalBounds()
                                : component.getLocalArea (&root, root.getLocalBounds())).toFloat();
}

void SkinBackground::paintAt (juce::Graphics& g, juce::Component& component, double timeSeconds)
{
    const auto background = currentPalette.background;

    if (! hasPicture())
    {
        g.fillAll (background);
        return;
    }

    const auto content = getContentArea (component);
    if (content.getWidth() <= 0.0f || content.getHeight() <= 0.0f)
    {
        g.fillAll (background);
        return;
    }

    const juce::Graphics::ScopedSaveState outerState (g);

    // The animated frame is opaque over the content area: the colour is needed only beside it.
    if (animate)
    {
        if (! content.contains (g.getClipBounds().toFloat()))
            g.fillAll (background);
        if (! paintAnimated (g, content, timeSeconds))
            g.fillAll (background);
        return;
    }

    g.fillAll (background);

    const auto area = getPictureArea (content, animate, timeSeconds);
    const auto& render = getRender (getRenderSize (area, g.getInternalContext().getPhysicalPixelScaleFactor()));

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        drawOpaqueImage (g, render, area, juce::RectanglePlacement::stretchToFit);
    }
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

const juce::Image& SkinBackground::getRender (juce::Rectangle<int> size)
{
    const auto colour = currentPalette.background;

    if (generation != cachedGeneration || colour != cachedColour || opacity != cachedOpacity || animate != cachedAnimate)
    {
        clearRenderCache();
        cachedGeneration = generation;
        cachedColour = colour;
        cachedOpacity = opacity;
        cachedAnimate = animate;
    }

    const int stamp = ++lruClock;

    // Small size jitter (resizing, rounding) reuses a render rather than making a new one.
    for (auto& entry : renderCache)
    {
        if (entry.image.isValid()
            && std::abs (entry.image.getWidth() - size.getWidth()) <= 2
            && std::abs (entry.image.getHeight() - size.getHeight()) <= 2)
        {
            entry.stamp = stamp;
            return entry.image;
        }
    }

    CacheEntry* victim = nullptr;
    for (auto& entry : renderCache)
        if (! entry.image.isValid())
            victim = &entry;

    if (victim == nullptr)
    {
        victim = &renderCache[0];
        for (auto& entry : renderCache)
            if (entry.stamp < victim->stamp)
                victim = &entry;
    }

    juce::Image render (juce::Image::RGB, size.getWidth(), size.getHeight(), false, juce::SoftwareImageType());
    ++renderCount;

    {
        juce::Graphics rg (render);
        rg.fillAll (colour);
        rg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        const auto bounds = render.getBounds().toFloat();

        if (image.isValid())
        {
            rg.setOpacity (opacity);
            rg.drawImage (image, bounds, fillPlacement);
        }
        else if (drawable != nullptr)
        {
            drawable->drawWithin (rg, bounds, fillPlacement, opacity);
        }

        // With the animation off, the still picture shows the live layer's first frame.
        if (! animate && isThemePictureActive())
        {
            const juce::Graphics::ScopedSaveState state (rg);
            rg.addTransform (fillPlacement.getTransformToFit (designCanvas, bounds));
            SkinAnimations::paint (rg, loadedTheme, 0.0, opacity);
        }
    }

    victim->image = render;
    victim->stamp = stamp;
    return victim->image;
}

//==============================================================================
juce::Colour skinFillColour (juce::Colour colour)
{
    return SkinBackground::getInstance().skinFillColour (colour);
}

void paintSkinBackground (juce::Graphics& g, juce::Component& component)
{
    SkinBackground::getInstance().paint (g, component);
}

bool isLoadableBackgroundImage (const juce::String& path)
{
    const auto file = toFile (path);
    if (! isPictureFile (file))
        return false;

    if (file.hasFileExtension ("svg"))
        return SvgPicture::load (file) != nullptr;

    // The file's name must claim the format its content is in.
    const auto claimed = BitmapDecoder::formatOfExtension (file);
    if (claimed == BitmapDecoder::Format::unknown)
        return false;

    juce::MemoryBlock data;
    return RegularFileInputStream::readWhole (file, maxPictureFileBytes, data) == RegularFileInputStream::Outcome::read
        && BitmapDecoder::detectFormat (data.getData(), data.getSize()) == claimed
        && BitmapDecoder::decode (data.getData(), data.getSize()).isValid();
}

juce::String getBackgroundImageWildcard()
{
    return "*.png;*.jpg;*.jpeg;*.gif;*.svg";
}
