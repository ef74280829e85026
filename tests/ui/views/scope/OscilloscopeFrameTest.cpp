// The oscilloscope is opaque: a frame must set every pixel of its bounds, however its layers
// share the work (the grid is copied only around a plot that the trace layer covers).

#include <gtest/gtest.h>

#include "ScopeTestSupport.h"

using namespace orvantis::test;

namespace
{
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
                paintAtScale (f.view, scale, juce::Image::RGB);
                f.run (30000, sine (110.0, 0.6f), sine (220.0, 0.3f));
            }

            const auto overMagenta = paintAtScale (f.view, scale, juce::Image::RGB, juce::Colours::magenta);
            const auto overGreen = paintAtScale (f.view, scale, juce::Image::RGB, juce::Colours::lime);
            EXPECT_EQ (unequalPixels (overMagenta, overGreen), 0) << "scale " << scale << (withTraces ? ", traces" : ", none yet");
            if (withTraces)
            {
                EXPECT_TRUE (f.view.getTraceLayer().drawsOpaque()) << "the plot is covered by the trace layer";
            }
        }
    }
}
