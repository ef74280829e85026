/*
 * Checks how a layer image is created, how it is placed so that its pixels meet the device's, and
 * how a changed scale or phase is noticed.
 */
#include <gtest/gtest.h>

#include "ui/views/CachedLayer.h"

TEST (CachedLayer, NativeImagesAreClearedAndNeverEmpty)
{
    // Both sides are raised to at least 1, the zero and the negative one alike.
    const auto image = CachedLayer::makeNativeImage (0, -3);
    EXPECT_EQ (image.getWidth(), 1);
    EXPECT_EQ (image.getHeight(), 1);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0u);
}

TEST (CachedLayer, CachedImagePixelsLandOnDevicePixels)
{
    // A layer made at scale 2 with a quarter-pixel phase, drawn into a context of scale 2.
    const juce::Point<float> offset (0.5f, 0.0f);
    auto layer = CachedLayer::makeNativeImage (8, 8);
    layer.setPixelAt (3, 2, juce::Colours::red);

    juce::Image device (juce::Image::ARGB, 8, 8, true);
    {
        juce::Graphics g (device);
        // The transform and the drawing must cancel out exactly; a slip of half a pixel would
        // bleed red into columns 2 or 4.
        g.addTransform (CachedLayer::layerTransform (2.0f, offset));
        CachedLayer::drawCachedImage (g, layer, 2.0f, offset);
    }

    EXPECT_EQ (device.getPixelAt (3, 2), juce::Colour (juce::Colours::red));
    EXPECT_EQ (device.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (device.getPixelAt (4, 2).getAlpha(), 0);
}

TEST (CachedLayer, ScaleAndPhaseChangesAreReportedPastTheTolerance)
{
    juce::Component c;
    c.setBounds (0, 0, 10, 10);
    float scale = CachedLayer::renderScaleOf (c);
    EXPECT_FALSE (CachedLayer::renderScaleChanged (c, scale));
    float stale = scale + 0.5f;
    // The stored scale is passed by reference and brought up to date when a change is reported.
    // The phase below works alike, so its second call finds nothing new.
    EXPECT_TRUE (CachedLayer::renderScaleChanged (c, stale));
    EXPECT_FLOAT_EQ (stale, scale);

    juce::Point<float> phase (0.3f, 0.0f);
    EXPECT_TRUE (CachedLayer::pixelOffsetChanged (c, phase));
    EXPECT_FALSE (CachedLayer::pixelOffsetChanged (c, phase));
}
