/*
 * Loads the background picture, keeps it rendered at up to three sizes and paints the slice that
 * lies under a component, so that neighbouring panels show one continuous picture. The setters
 * just store values; hasPicture calls refresh, which loads when the source or the theme no longer
 * matches what was loaded, and paintAt asks it first. A still paint then goes through getRender,
 * an animated one through paintAnimated. Loading raises generation, which is part of the key that
 * tells getRender whether its renders still hold.
 */
#include "ui/look/SkinBackground.h"

#include <cmath>

#include "ui/look/BitmapDecoder.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/SkinAnimations.h"
#include "ui/look/SkinBackgroundCanvas.h"
#include "ui/look/SvgPicture.h"
#include "ui/look/ThemePalette.h"
#include "io/RegularFileInputStream.h"

using SkinBackgroundCanvas::designCanvas;
using SkinBackgroundCanvas::fillPlacement;

namespace
{
    constexpr float defaultOpacity = 0.35f;
    constexpr double secondsPerDay = 86400.0;

    float sanitiseOpacity (float value) noexcept
    {
        // The finite test has to come first: NaN fails both comparisons inside jlimit and would
        // come out unchanged.
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : defaultOpacity;
    }

    /** Only absolute paths name a picture file; anything else names none. */
    juce::File toFile (const juce::String& path)
    {
        // An empty or relative path becomes the empty File, which isPictureFile rejects, so
        // nothing is resolved against the working directory.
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
        // fmod keeps the sign of its argument, so a negative time needs the extra day: -1 becomes
        // 86399. Keeping the value below a day keeps the sine arguments small and precise.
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
    // Nothing is loaded or checked here, so several changes in a row cost one load at the next
    // query. A mode that is neither themeDefault nor imageFile shows no picture.
    mode = newMode;
    imagePath = path;
    opacity = sanitiseOpacity (newOpacity);
}

void SkinBackground::setOpacity (float newOpacity)   { opacity = sanitiseOpacity (newOpacity); }
void SkinBackground::setAnimate (bool shouldAnimate) { animate = shouldAnimate; }

void SkinBackground::refresh()
{
    // Opacity and animation are absent here because they affect the renders, not the loaded
    // picture. A theme change does not reload a picture file, and a file rewritten under the same
    // path is not read again while the source stays the same.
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
    // Clearing first means that a failed load leaves no picture rather than the previous one. It
    // also leaves at most one of drawable (SVG) and image (bitmap) set.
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

    // Recorded even when nothing could be loaded, so that a missing or damaged picture is not
    // tried again at every paint.
    loaded = true;
    loadedMode = mode;
    loadedPath = imagePath;
    loadedTheme = currentThemeId;
}

bool SkinBackground::hasPicture()
{
    // The refresh must precede the test, which would otherwise judge the picture of an earlier
    // source or theme.
    refresh();
    return (image.isValid() || drawable != nullptr) && opacity > 0.0f;
}

bool SkinBackground::isAnimating()
{
    // animate is tested first, so asking with the animation off does not trigger a load.
    return animate && hasPicture();
}

bool SkinBackground::isThemePictureActive() const noexcept
{
    // Reads the loaded state without refreshing it, so it describes the last load; getRender calls
    // it after paintAt has already refreshed.
    return loadedMode == themeDefault && drawable != nullptr && SkinAnimations::isAnimatedTheme (loadedTheme);
}

void SkinBackground::clear()
{
    // loaded stays as it was, so after a bare clear a refresh with an unchanged source does not
    // bring the picture back; reset also drops that flag and so forces a new load.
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
    stepHeld = false;
}

void SkinBackground::clearRenderCache()
{
    // The frame and the layer composites are built from the renders, so they go together with
    // them; keeping one would show the old picture.
    for (auto& entry : renderCache)
        entry = {};

    frame = {};
    // The serial starts at 0 and rises with each clearing, so -1 stands for no render at all.
    frameRenderKey = -1;
    ++renderKeySerial;

    for (auto& composite : layerComposites)
        composite = {};
}

bool SkinBackground::isRenderKeyCurrent() const noexcept
{
    // The same four values as the test at the top of getRender; a new input to the render has to
    // be added in both places.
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

    // An opaque colour goes from alpha 255 to 140, and one at 200 to 110.
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.55f)));
}

//==============================================================================
juce::Rectangle<float> SkinBackground::getPictureArea (juce::Rectangle<float> content, bool animating, double timeSeconds)
{
    if (! animating)
        return content;

    // Already multiplied by two pi, so dividing by 47 or 61 below gives one cycle in that many
    // seconds.
    const double a = wrapDay (timeSeconds) * juce::MathConstants<double>::twoPi;
    const double w = content.getWidth(), h = content.getHeight();
    // The offset stays between -6 % of the width and 0 while the picture is 6 % wider, so its
    // edges never move inside the content. For a width of 1000, x swings from -60 to 0 around -30.
    const double x = content.getX() - 0.03 * w + std::sin (a / 47.0) * 0.03 * w;
    const double y = content.getY() - 0.03 * h + std::sin (a / 61.0 + 1.0) * 0.03 * h;

    return { (float) x, (float) y, (float) (1.06 * w), (float) (1.06 * h) };
}

juce::Rectangle<int> SkinBackground::getRenderSize (juce::Rectangle<float> pictureArea, float physicalScale)
{
    const auto side = [physicalScale] (float length)
    {
        const double pixels = (double) length * (double) physicalScale;
        // The value is capped before rounding so that it fits an int, and a NaN or infinite
        // product gives 1. A side of 1200.4 at scale 1.5 becomes 1801 pixels.
        return std::isfinite (pixels) ? juce::jlimit (1, 8192, (int) std::lround (juce::jmin (pixels, 1.0e6))) : 1;
    };

    return { side (pictureArea.getWidth()), side (pictureArea.getHeight()) };
}

static_assert (SkinBackground::sceneStepsPerSecond == SkinAnimations::slowStepsPerSecond,
               "the layers' slow parts step with the picture");

double SkinBackground::getSceneTime (double timeSeconds)
{
    // Rounds down to the start of the quarter second: 10.6 s becomes 42.4 steps, then 42, then
    // 10.5 s.
    return std::floor (timeSeconds * sceneStepsPerSecond) / sceneStepsPerSecond;
}

int SkinBackground::getVeilAlpha (double timeSeconds)
{
    // The wave starts at 0.5, giving alpha 13, peaks at 3.5 s with 26 and is back at 0 at 10.5 s.
    const double wave = 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * wrapDay (timeSeconds) / 14.0);
    return juce::jlimit (0, 255, juce::roundToInt (255.0 * 0.1 * wave));
}

juce::Component& SkinBackground::findContentRoot (juce::Component& component)
{
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getComponentID() == contentRootId)
            return *parent;

    // Serves a component that contains the content root instead of lying inside it; just its
    // direct children are searched.
    for (auto* child : component.getChildren())
        if (child->getComponentID() == contentRootId)
            return *child;

    return component;
}

//==============================================================================
void SkinBackground::paint (juce::Graphics& g, juce::Component& component)
{
    paintAt (g, component, getPaintTime());
}

juce::Rectangle<float> SkinBackground::getContentArea (juce::Component& component)
{
    // The root's bounds in the component's own coordinates, usually with a negative origin: a
    // panel at (200, 100) in a root of 1000 by 700 gets (-200, -100, 1000, 700) and so paints its
    // own slice.
    auto& root = findContentRoot (component);
    return (&root == &component ? component.getLocalBounds()
                                : component.getLocalArea (&root, root.getLocalBounds())).toFloat();
}

void SkinBackground::paintAt (juce::Graphics& g, juce::Component& component, double timeSeconds)
{
    const auto background = currentPalette.background;

    // This call also brings the loaded picture up to date, so it has to stay ahead of everything
    // that uses the picture.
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
        // A false result means no frame was painted, so the plain colour takes its place.
        if (! paintAnimated (g, content, timeSeconds))
            g.fillAll (background);
        return;
    }

    g.fillAll (background);

    const auto area = getPictureArea (content, animate, timeSeconds);
    // The reference points into the cache, where another getRender or a clear may replace the
    // image, so it is used at once and not kept.
    const auto& render = getRender (getRenderSize (area, g.getInternalContext().getPhysicalPixelScaleFactor()));

    {
        const juce::Graphics::ScopedSaveState state (g);
        // The opacity is already blended into the render; applying it again here would fade the
        // picture twice.
        g.setOpacity (1.0f);
        // The render is made at the target's physical size, give or take two pixels, so cheap
        // resampling is enough here; the high quality pass was spent when it was made.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        drawOpaqueImage (g, render, area, juce::RectanglePlacement::stretchToFit);
    }
}

const juce::Image& SkinBackground::getRender (juce::Rectangle<int> size)
{
    const auto colour = currentPalette.background;

    // Colour and opacity are painted into the render, and animate decides whether the live layer
    // is too, so a change in one of them makes every cached size stale.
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
            // A hit counts as a use, which protects sizes in regular use from eviction. A request
            // for 800 by 600 accepts 802 by 598 but not 803 by 600.
            entry.stamp = stamp;
            return entry.image;
        }
    }

    CacheEntry* victim = nullptr;
    for (auto& entry : renderCache)
        if (! entry.image.isValid())
            victim = &entry;

    // With no empty entry left, the least recently used one goes: stamps 7, 4 and 9 give up the
    // second.
    if (victim == nullptr)
    {
        victim = &renderCache[0];
        for (auto& entry : renderCache)
            if (entry.stamp < victim->stamp)
                victim = &entry;
    }

    // The pixels start uninitialised, which is fine because fillAll covers them before anything is
    // blended on top. RGB has no alpha, as drawOpaqueImage in paintAt expects.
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
            // The same placement as for the picture, so the layer's canvas coordinates land on the
            // matching parts of the drawing at this render's size.
            rg.addTransform (fillPlacement.getTransformToFit (designCanvas, bounds));
            SkinAnimations::paint (rg, loadedTheme, 0.0, opacity);
        }
    }

    // A juce::Image is a shared handle, so this stores the pixels without copying them.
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
    // The checks run from cheap to costly: the file's kind, then its extension, then the whole
    // content.
    if (! isPictureFile (file))
        return false;

    if (file.hasFileExtension ("svg"))
        return SvgPicture::load (file) != nullptr;

    // The file's name must claim the format its content is in.
    const auto claimed = BitmapDecoder::formatOfExtension (file);
    if (claimed == BitmapDecoder::Format::unknown)
        return false;

    juce::MemoryBlock data;
    // Stricter than load, which decodes by content alone: a PNG named .jpg is refused here
    // although decodePictureFile would decode it. Decoding in full also catches a file with a
    // valid start and damaged data.
    return RegularFileInputStream::readWhole (file, maxPictureFileBytes, data) == RegularFileInputStream::Outcome::read
        && BitmapDecoder::detectFormat (data.getData(), data.getSize()) == claimed
        && BitmapDecoder::decode (data.getData(), data.getSize()).isValid();
}

juce::String getBackgroundImageWildcard()
{
    // The pattern filters by name alone; isLoadableBackgroundImage decides whether a chosen file
    // can really be used.
    return "*.png;*.jpg;*.jpeg;*.gif;*.svg";
}
