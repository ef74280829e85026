/*
 * Tries a direct copy through the window's renderer first and lets JUCE draw when the context is
 * of another type or the renderer declines. The area overload turns its placement into a transform
 * and draws nothing for an invalid image.
 */
#include "ui/look/OpaqueImageDrawing.h"

#include "ui/look/DirectCopyRenderer.h"

bool drawOpaqueImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    if (auto* renderer = dynamic_cast<DirectCopyRenderer*> (&g.getInternalContext()))
        if (renderer->copyOpaqueImage (image, transform))
            return true;

    g.drawImageTransformed (image, transform);
    return false;
}

bool drawOpaqueImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area,
                      juce::RectanglePlacement placement)
{
    // Graphics::drawImage's own placement, so a fallback draws the same picture.
    if (! image.isValid())
        return false;
    return drawOpaqueImage (g, image, placement.getTransformToFit (image.getBounds().toFloat(), area));
}
