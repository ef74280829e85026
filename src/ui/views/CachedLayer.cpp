#include "ui/views/CachedLayer.h"

#include <cmath>

#include "ui/look/OpaqueImageDrawing.h"
#include "ui/look/PixelAlignedCachedImage.h"

namespace CachedLayer
{
float renderScaleOf (const juce::Component& component)
{
    return juce::Component::getApproximateScaleFactorForComponent (&component) * getComponentDisplayScale (component);
}

bool renderScaleChanged (const juce::Component& component, float& cached)
{
    const float s = renderScaleOf (component);
    if (std::abs (cached - s) > 0.01f)
    {
        cached = s;
        return true;
    }
    return false;
}

bool pixelOffsetChanged (const juce::Component& component, juce::Point<float>& cached)
{
    const auto phase = getPixelPhase (component);
    if (std::hypot (phase.x - cached.x, phase.y - cached.y) > 0.01f)
    {
        cached = phase;
        return true;
    }
    return false;
}

juce::Image makeNativeImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true, juce::NativeImageType());
}

void drawCachedImage (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<float> offset)
{
    if (! image.isValid() || g.getClipBounds().isEmpty() || ! (scale > 0.0f))
        return;

    // An RGB layer carries its own background: on whole device pixels it is copied, not blended.
    if (image.getFormat() == juce::Image::RGB)
        drawOpaqueImage (g, image, layerTransform (scale, offset).inverted());
    else
        g.drawImageTransformed (image, layerTransform (scale, offset).inverted());
}
} // namespace CachedLayer
