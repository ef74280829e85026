#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Cached rendering of a small control at the screen's physical resolution, aligned to the device
    pixel grid.

    Works like the cache that Component::setBufferedToImage installs, except that the image is sized
    and offset by the component's fractional device-pixel position and drawn back through the exact
    inverse of the render transform, so each image pixel lands on one device pixel. Text and 1 px
    lines stay sharp at fractional display scales and positions, and repainting an unchanged control
    costs one image draw. Only the invalidated parts are rendered again.

    Message thread only (JUCE's paint cycle). */
class PixelAlignedCachedImage : public juce::CachedComponentImage
{
public:
    explicit PixelAlignedCachedImage (juce::Component& ownerToCache) noexcept;
    ~PixelAlignedCachedImage() override;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    /** The cached rendering as last made (empty until the first paint); for tests. */
    const juce::Image& getImage() const noexcept { return image; }
    /** The parts of the component whose rendering is up to date; for tests. */
    const juce::RectangleList<int>& getValidArea() const noexcept { return validArea; }

    /** A phase shift up to this many device pixels keeps the image: smaller drifts are invisible. */
    static constexpr float phaseTolerance = 0.01f;

private:
    juce::AffineTransform getRenderTransform() const noexcept;

    juce::Image image;
    juce::RectangleList<int> validArea;
    juce::Component& owner;
    float scale = 0.0f;
    float phaseX = 0.0f, phaseY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PixelAlignedCachedImage)
};

/** Installs a fresh pixel-aligned cache on the component (enabled) or removes its cached image
    (disabled), then repaints the whole component. Message thread. */
void setPixelAlignedCaching (juce::Component& component, bool enabled);

/** The scale of the display that overlaps the component's screen bounds most; 1 when there is
    no display. Message thread. */
float getComponentDisplayScale (const juce::Component& component);

/** The fractional device-pixel offset of the component's top-left corner on its display. Message
    thread. */
juce::Point<float> getPixelPhase (const juce::Component& component);

/** The fractional part of a screen position measured in device pixels of the given scale. */
juce::Point<float> getPixelPhase (juce::Point<float> screenPosition, float scale) noexcept;

/** The image size, in device pixels, that holds a w x h component at that scale and phase; never
    below 1 x 1. */
juce::Point<int> getPhysicalImageSize (int width, int height, float scale, juce::Point<float> phase) noexcept;
