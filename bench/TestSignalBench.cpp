// The test-signal generator and the reference player per 512-sample block, as the audio thread
// runs them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "dsp/ReferencePlayer.h"
#include "dsp/TestSignalGenerator.h"

static void BM_TestSignalBlock (benchmark::State& state)
{
    TestSignalGenerator generator;
    generator.prepare (48000.0);
    generator.setEnabled (true);
    generator.setSignalType ((int) state.range (0));
    generator.setStereoMode ((int) state.range (1));
    generator.setDcOffset (1.0f);

    juce::AudioBuffer<float> block (2, 512);
    for (auto _ : state)
    {
        generator.process (block, 512);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * 512);
}

// Types: 0 sine, 1 sweep, 2 white, 3 pink; modes: 0 mono, 4 decorrelated, 5 quadrature.
BENCHMARK (BM_TestSignalBlock)
    ->ArgNames ({ "type", "mode" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 4, 5 } });

static void BM_ReferencePlayerBlock (benchmark::State& state)
{
    // A clip of about 0.43 s: blocks regularly cross the 5 ms loop seam.
    const int length = (int) state.range (0);
    auto clip = std::make_unique<ReferenceClip>();
    clip->buffer.setSize (2, length);
    for (int i = 0; i < length; ++i)
    {
        clip->buffer.setSample (0, i, 0.5f * std::sin (0.01f * (float) i));
        clip->buffer.setSample (1, i, 0.5f * std::cos (0.013f * (float) i));
    }

    ReferencePlayer player;
    player.prepare (48000.0);
    player.setTrimDb (-3.0f);
    player.setClip (std::move (clip));

    juce::AudioBuffer<float> block (2, 512);
    for (auto _ : state)
    {
        player.render (block, 512);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * 512);
}

BENCHMARK (BM_ReferencePlayerBlock)->ArgName ("clipLength")->Arg (20480)->Arg (480000);

BENCHMARK_MAIN();
