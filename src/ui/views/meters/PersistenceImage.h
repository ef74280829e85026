#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/views/meters/StereoHistory.h"

/** The Lissajous goniometer's picture: every tick fades all pixels a little towards the background
    and draws the newest sample pairs as soft dots, so that older dots leave fading trails. Kept at
    device resolution; a new size or scale stretches the old picture into the new one, so the
    trails survive a resize. Message thread. */
class PersistenceImage
{
public:
    /** Alpha (of 256) of the fade laid over every pixel per tick. */
    static constexpr int fadeAlpha = 38;
    /** Of the latest samples, every dotStride-th is drawn. */
    static constexpr int window = 1024;
    static constexpr int dotStride = 4;
    /** Full scale reaches this fraction of the half side. */
    static constexpr float reach = 0.88f;

    /** Makes the image for a square of side logical pixels at a render scale, unless the current
        one was made for exactly these; returns whether it made a new one. */
    bool rebuild (int side, float scale, juce::Colour background);

    /** Fills the image with the colour. */
    void clear (juce::Colour background);

    /** One tick: fade, then dots of the latest samples. A change of background colour first
        repaints the whole image in it. */
    void update (const StereoHistory& history, juce::Colour background, juce::Colour dotColour);

    const juce::Image& getImage() const noexcept { return image; }
    float getScale() const noexcept { return imageScale; }
    int getSide() const noexcept { return imageSide; }
    bool exists() const noexcept { return image.isValid(); }

    /** Where a sample pair falls in an image of that pixel size (x right for the left channel
        minus the right, y up for their sum). */
    static juce::Point<float> dotPosition (float left, float right, int width, int height) noexcept;

private:
    void fade (juce::Colour background);
    void drawDot (juce::Image::BitmapData& data, int x, int y, juce::Colour colour);

    juce::Image image;
    juce::Colour imageBackground;
    float imageScale = 0.0f;
    int imageSide = 0;
};
