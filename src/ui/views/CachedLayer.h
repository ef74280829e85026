#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Operations that keep a view's cached layers (grid, curves) sharp at any display scale: the
    layers are drawn at the device resolution, aligned to the device pixel grid, and drawn back
    one image pixel per device pixel. Shared by the spectrum analyser and the other views.
    Message thread only. */
namespace CachedLayer
{
/** The component's scale on screen times the scale of its display. */
float renderScaleOf (const juce::Component& component);

/** True, and cached updated, when the component's render scale moved by more than 0.01. */
bool renderScaleChanged (const juce::Component& component, float& cached);

/** True, and cached updated, when the component's sub-pixel phase moved by more than 0.01. */
bool pixelOffsetChanged (const juce::Component& component, juce::Point<float>& cached);

/** A cleared ARGB image of the native type, at least 1 x 1. */
juce::Image makeNativeImage (int width, int height);

/** Draws an image made at the given scale and sub-pixel offset so that each of its pixels
    lands on one device pixel. */
void drawCachedImage (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<float> offset);

/** The transform with which such an image was drawn into: scale, then the offset. */
inline juce::AffineTransform layerTransform (float scale, juce::Point<float> offset) noexcept
{
    return juce::AffineTransform::scale (scale).translated (offset.x, offset.y);
}
} // namespace CachedLayer
