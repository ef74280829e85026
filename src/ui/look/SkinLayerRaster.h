#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers for the live background layers where JUCE's software renderer is slow: large
    radial gradients and images scaled over the whole canvas cost it 12-18 ns a device pixel. These
    helpers fill the pixels themselves at the device resolution of the graphics context and hand
    JUCE an image that only needs a plain blit. The picture is the same (within a fraction of a
    device pixel of placement). Message thread (paint code). */
namespace SkinLayerRaster
{
    /** Fills an ellipse (in the context's current units) with a radial gradient from inner at the
        centre to outer at the given radius, edges anti-aliased. A very flat ellipse costs JUCE's
        edge tables hundreds of edges a scan line; here it costs its pixels. */
    void fillEllipse (juce::Graphics& g, juce::Rectangle<float> ellipse, juce::Point<float> centre, float radius,
                      juce::Colour inner, juce::Colour outer);

    /** fillEllipse of the disc of that radius around the gradient's centre. */
    void fillRadialDisc (juce::Graphics& g, juce::Point<float> centre, float radius,
                         juce::Colour inner, juce::Colour outer);

    /** Draws a small image stretched over the area with bilinear interpolation. The stretched
        pixels are kept until the source's generation or the device size changes, so a picture
        that is drawn several times per frame (once for each panel) is stretched only once. */
    void drawStretched (juce::Graphics& g, const juce::Image& source, int sourceGeneration,
                        juce::Rectangle<float> area);
}
