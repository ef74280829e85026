#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

/** JUCE's software renderer, plus a straight copy of opaque images onto whole target pixels.
    JUCE draws every untransformed image through an edge table and converts pixel by pixel, which
    for an opaque RGB picture copied into the window's ARGB image is one of a frame's biggest
    costs. The look-and-feel hands the window this renderer; paint code reaches the copy through
    drawOpaqueImage. Message thread (whichever thread paints its target). */
class DirectCopyRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit DirectCopyRenderer (const juce::Image& target);
    DirectCopyRenderer (const juce::Image& target, juce::Point<int> origin, const juce::RectangleList<int>& initialClip);
    ~DirectCopyRenderer() override = default;

    /** Copies source, drawn with the given transform, straight into the target when that gives
        exactly what drawImage would: the full transform moves source pixels onto target pixels
        at a whole offset (as JUCE rounds it), the opacity is 1, the clip is a list of
        rectangles, and both images are RGB or ARGB. An ARGB source must be opaque in every
        pixel. Returns false, having drawn nothing, when JUCE must draw it. */
    bool copyOpaqueImage (const juce::Image& source, const juce::AffineTransform& transform);

    /** The whole-pixel offset at which JUCE would draw an image with this transform without
        resampling it, if it would. */
    std::optional<juce::Point<int>> findWholePixelOffset (const juce::AffineTransform& transform) const;

    /** How many images this renderer has copied itself so far. */
    int getNumDirectCopies() const noexcept { return directCopies; }

private:
    int directCopies = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectCopyRenderer)
};
