// FftEngine::process at the analyser's sizes, with and without one-third-octave smoothing, on
// the FFT back end this executable was built with (the build compiles it once per back end).
// Every allocation during process is counted; a run that allocates reports an error.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp/FftEngine.h"

namespace
{
    std::atomic<long> allocations { 0 };
    std::atomic<bool> counting { false };

}

// Every heap allocation of the process passes through these (operator new, JUCE's HeapBlock and
// FFTW's aligned buffers all end in glibc's allocator), so none can escape the count.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    static void countAllocation() noexcept
    {
        if (counting.load (std::memory_order_relaxed))
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void* malloc (std::size_t size)                     { countAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size)      { countAllocation(); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size)           { countAllocation(); return __libc_realloc (p, size); }
    void* memalign (std::size_t alignment, std::size_t size) { countAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) { countAllocation(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;  // ENOMEM
    }
}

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
    allocations = 0;
    counting = true;
    for (auto _ : state)
    {
        engine.process (left, right, start, primary, secondary);
        start = (start + n / 4) & (n - 1);
        benchmark::DoNotOptimize (primary.data());
        benchmark::ClobberMemory();
    }
    counting = false;

    state.counters["allocs/frame"] = benchmark::Counter ((double) allocations.load() / (double) state.iterations());
    state.SetLabel (RealFft::getBackEndName());
    if (allocations.load() > 0)
        state.SkipWithError ("FftEngine::process allocated");
}

BENCHMARK (BM_FftEngineProcess)
    ->ArgNames ({ "order", "smoothing" })
    ->ArgsProduct ({ { 11, 13, 16 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
