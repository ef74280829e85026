// The oscilloscope is opaque: a frame must set every pixel of its bounds, however its layers
// share the work (the grid is copied only around a plot that the trace layer covers).

#include <gtest/gtest.h>

#include "ScopeTestSupport.h"

using namespace orvantis::test;

namespace
{
/** The view held at a scale, painted over a target filled with a colour first. */
juce::Image paintOver (OscilloscopeView& view, float scale, juce::Colour fill)
{
    juce::Component holder;
    holder.setSize (juce::roundToInt ((float) view.getWidth() * scale), juce::roundToInt ((float) view.getHeight() * scale));
    holder.addAndMakeVisible (view);
    view.setTransform (juce::AffineTransform::scale (scale));
    juce::Image image (juce::Image::RGB, holder.getWidth(), holder.getHeight(), false);
    {
        juce::Graphics g (image);
        g.fillAll (fill);
        holder.paintEntireComponent (g, false);
    }
    holder.removeChildComponent (&view);
    view.setTransform ({});
    return image;
}

/** Pixels that are not the same in both images. */
int unequalPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;
    return n;
}
} // namespace

TEST (OscilloscopeFrame, EveryPixelIsPaintedWithAndWithoutTracesAtEachScale)
{
    for (float scale : { 1.0f, 1.5f, 2.0f, 1.25f })
    {
        ScopeFixture f;
        f.view.setSyncMode (1);
        for (bool withTraces : { false, true })
        {
            if (withTraces)
            {
                f.run (480, sine (110.0, 0.6f), sine (220.0, 0.3f));
                paintOver (f.view, scale, {});
                f.run (30000, sine (110.0, 0.6f), sine (220.0, 0.3f));
            }

            const auto overMagenta = paintOver (f.view, scale, juce::Colours::magenta);
            const auto overGreen = paintOver (f.view, scale, juce::Colours::lime);
            EXPECT_EQ (unequalPixels (overMagenta, overGreen), 0) << "scale " << scale << (withTraces ? ", traces" : ", none yet");
            if (withTraces)
            {
                EXPECT_TRUE (f.view.getTraceLayer().drawsOpaque()) << "the plot is covered by the trace layer";
            }
        }
    }
}
