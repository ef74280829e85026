// Composing and encoding a snapshot of a 1100 x 600 editor: the user waits for it on the message
// thread.

#include "JuceBenchmarkMain.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/ViewSnapshot.h"

namespace
{
    struct BusyContent : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff101418));
            // The seed is fixed and the generator is local, so each paint draws the same 400 lines
            // and iterations stay comparable.
            juce::Random random (7);
            for (int i = 0; i < 400; ++i)
            {
                // withAlpha replaces the random alpha byte, so every line blends with what lies
                // under it.
                g.setColour (juce::Colour ((juce::uint32) random.nextInt()).withAlpha (0.6f));
                // Endpoints fall in 0..1099 and 0..599, which matches the bounds the benchmarks
                // set.
                g.drawLine ((float) random.nextInt (1100), (float) random.nextInt (600),
                            (float) random.nextInt (1100), (float) random.nextInt (600), 1.5f);
            }
        }
    };

    void BM_ComposeSnapshot (benchmark::State& state)
    {
        BusyContent content;
        // A new component is 0 x 0, so it needs its size before it is composed.
        content.setBounds (0, 0, 1100, 600);
        const SnapshotCaption caption { "1.3.8", "Spectrum", "Mid/Side", "FFT 8192  |  Slope 4.5 dB/oct  |  -90..3 dB" };
        for (auto _ : state)
            benchmark::DoNotOptimize (composeSnapshotImage (content, caption));
    }

    void BM_ComposeAndEncodeSnapshot (benchmark::State& state)
    {
        BusyContent content;
        content.setBounds (0, 0, 1100, 600);
        const SnapshotCaption caption { "1.3.8", "Spectrum", "Mid/Side", "FFT 8192  |  Slope 4.5 dB/oct  |  -90..3 dB" };
        for (auto _ : state)
        {
            // A fresh stream per iteration keeps PNGs from piling up in one buffer; its growth is
            // timed too.
            juce::MemoryOutputStream out;
            // Composing is timed here as well, so subtract BM_ComposeSnapshot's result to estimate
            // the encoding alone.
            juce::PNGImageFormat().writeImageToStream (composeSnapshotImage (content, caption), out);
            benchmark::DoNotOptimize (out.getDataSize());
        }
    }
}

BENCHMARK (BM_ComposeSnapshot)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ComposeAndEncodeSnapshot)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
