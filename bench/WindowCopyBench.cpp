// An opaque RGB picture copied into an ARGB window image the way a music frame repaints the
// spectrum: the peer clears a few full-height columns of the window, then the picture is drawn
// there, through JUCE's renderer and through the look-and-feel's direct copy, at 1100 x 600 and
// 2200 x 1200.

#include "JuceBenchmarkMain.h"

#include "WindowContext.h"
#include "ui/look/OpaqueImageDrawing.h"

namespace
{
void BM_OpaqueCopyIntoWindow (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    const bool throughLookAndFeel = state.range (2) != 0;

    juce::Image picture (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    {
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colours::navy, 0.0f, 0.0f, juce::Colours::orange, (float) width, (float) height, false));
        g.fillAll();
    }
    juce::Image window (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    // A quarter of the plot in eight columns, as the curve bands join a music frame's changes.
    juce::RectangleList<int> region;
    for (int i = 0; i < 8; ++i)
        region.addWithoutMerging ({ i * width / 8 + width / 64, 0, width / 32, height });

    for (auto _ : state)
    {
        for (const auto& r : region)
            window.clear (r);
        const auto context = makeWindowContext (window, {}, region, throughLookAndFeel);
        juce::Graphics g (*context);
        drawOpaqueImage (g, picture, {});
    }
    state.SetLabel (rendererName (throughLookAndFeel));
}
} // namespace

BENCHMARK (BM_OpaqueCopyIntoWindow)->Args ({ 1100, 600, 0 })->Args ({ 1100, 600, 1 })->Args ({ 2200, 1200, 0 })->Args ({ 2200, 1200, 1 })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
