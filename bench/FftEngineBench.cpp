// FftEngine::process at the analyser's sizes, with and without one-third-octave smoothing, on
// the FFT back end this executable was built with (the build compiles it once per back end).
// Every allocation during process is counted; a run that allocates reports an error.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp/FftEngine.h"

#include "AllocationCounter.h"

static void BM_FftEngineProcess (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int smoothing = (int) state.range (1);
    const int n = 1 << order;

    FftEngine engine;
    engine.prepare (order, -90.0f);
    engine.setSampleRate (48000.0);
    engine.setSmoothing (smoothing);
    engine.slopeDbPerOctave = 4.5f;
    engine.updateSlopeWeights();

    std::vector<float> left ((size_t) n), right ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = 0.5f * std::sin (0.031f * (float) i) + 0.01f * (float) ((i * 7919) % 101 - 50) / 50.0f;
        right[(size_t) i] = 0.4f * std::sin (0.017f * (float) i);
    }
    std::vector<float> primary ((size_t) engine.getNumBins(), -90.0f), secondary = primary;

    int start = 0;
    benchAllocations::count = 0;
    benchAllocations::counting = true;
    for (auto _ : state)
    {
        engine.process (left, right, start, primary, secondary);
        start = (start + n / 4) & (n - 1);
        benchmark::DoNotOptimize (primary.data());
        benchmark::ClobberMemory();
    }
    benchAllocations::counting = false;

    state.counters["allocs/frame"] = benchmark::Counter ((double) benchAllocations::count.load() / (double) state.iterations());
    state.SetLabel (RealFft::getBackEndName());
    if (benchAllocations::count.load() > 0)
        state.SkipWithError ("FftEngine::process allocated");
}

BENCHMARK (BM_FftEngineProcess)
    ->ArgNames ({ "order", "smoothing" })
    ->ArgsProduct ({ { 11, 13, 16 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
