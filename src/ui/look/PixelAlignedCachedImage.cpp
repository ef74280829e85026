/*
 * Rendering happens in paint, which compares the stored size, scale and phase with the owner's
 * current ones, starts a new image if they differ, renders what validArea lacks and draws the
 * result. The invalidate calls only shrink validArea, and the next paint fills it again. The free
 * functions below measure the phase and image size that paint relies on, and install or remove the
 * cache on a component.
 */
#include "ui/look/PixelAlignedCachedImage.h"

#include <cmath>

PixelAlignedCachedImage::PixelAlignedCachedImage (juce::Component& ownerToCache) noexcept
    : owner (ownerToCache)
{
}

PixelAlignedCachedImage::~PixelAlignedCachedImage() = default;

juce::AffineTransform PixelAlignedCachedImage::getRenderTransform() const noexcept
{
    // The phase is in device pixels, so it is added after scaling: at scale 1.5 and phase 0.5, x =
    // 10 lands on 15.5.
    return juce::AffineTransform::scale (scale).translated (phaseX, phaseY);
}

void PixelAlignedCachedImage::paint (juce::Graphics& g)
{
    const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto phase = getPixelPhase (owner);
    const auto size = getPhysicalImageSize (owner.getWidth(), owner.getHeight(), s, phase);

    // Size alone can't reveal a shift: 100 units at scale 1.5 need 151 pixels at phase 0.2 and at
    // 0.4.
    const bool keep = image.isValid()
                      && image.getWidth() == size.x && image.getHeight() == size.y
                      && juce::approximatelyEqual (s, scale)
                      && phase.getDistanceFrom ({ phaseX, phaseY }) <= phaseTolerance;

    if (! keep)
    {
        // Software ARGB: the only image type here, and its content is never lost.
        image = juce::Image (juce::Image::ARGB, size.x, size.y, true);
        scale = s;
        phaseX = phase.x;
        phaseY = phase.y;
        validArea.clear();
    }

    const auto bounds = owner.getLocalBounds();
    juce::RectangleList<int> toRender (bounds);
    toRender.subtract (validArea);

    if (! toRender.isEmpty())
    {
        const bool hadValidParts = ! validArea.isEmpty();

        if (! hadValidParts)
            image.clear (image.getBounds());

        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        // Added before the exclusions below, because validArea is in component coordinates.
        context.addTransform (getRenderTransform());

        for (const auto& r : validArea)
            context.excludeClipRectangle (r);

        if (! owner.isOpaque() && hadValidParts)
        {
            // Filling with replacement wipes the old pixels of the stale parts, which would
            // otherwise show through a non-opaque owner.
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }

        // The owner's alpha is ignored here and applied once, when the image is drawn.
        owner.paintEntireComponent (imageGraphics, true);
    }

    validArea = bounds;

    const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (owner.getAlpha() * 255.0f));
    g.setColour (juce::Colours::black.withAlpha (alpha));

    if (! g.isClipEmpty() && image.isValid())
        g.drawImageTransformed (image, getRenderTransform().inverted(), false);
}

bool PixelAlignedCachedImage::invalidateAll()
{
    validArea.clear();
    // True asks JUCE to repaint the peer as well.
    return true;
}

bool PixelAlignedCachedImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void PixelAlignedCachedImage::releaseResources()
{
    // validArea may stay: the next paint finds no valid image and clears it.
    image = juce::Image();
}

//==============================================================================
void setPixelAlignedCaching (juce::Component& component, bool enabled)
{
    // The component owns the new cache and deletes the one it replaces.
    if (enabled)
        component.setCachedComponentImage (new PixelAlignedCachedImage (component));
    else if (component.getCachedComponentImage() != nullptr)
        component.setCachedComponentImage (nullptr);
    else
        return;

    component.repaint();
}

float getComponentDisplayScale (const juce::Component& component)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (component.getScreenBounds());
    return display != nullptr ? (float) display->scale : 1.0f;
}

juce::Point<float> getPixelPhase (const juce::Component& component)
{
    // Float conversion keeps the sub-pixel offsets that transforms on the component or its parents add.
    const auto topLeft = component.localPointToGlobal (juce::Point<float>());
    return getPixelPhase (topLeft, getComponentDisplayScale (component));
}

juce::Point<float> getPixelPhase (juce::Point<float> screenPosition, float scale) noexcept
{
    const auto x = screenPosition.x * scale;
    const auto y = screenPosition.y * scale;
    // floor keeps the phase in 0..1 left of the origin too: -10.25 gives 0.75.
    return { x - std::floor (x), y - std::floor (y) };
}

juce::Point<int> getPhysicalImageSize (int width, int height, float scale, juce::Point<float> phase) noexcept
{
    // Rounded up so that the shifted far edge fits: 49.5 + 0.75 needs 51 pixels.
    return { juce::jmax (1, (int) std::ceil ((float) width * scale + phase.x)),
             juce::jmax (1, (int) std::ceil ((float) height * scale + phase.y)) };
}
