// FftEngine::process at the analyser's sizes, with and without one-third-octave smoothing, on
// the FFT back end this executable was built with (the build compiles it once per back end).
// Every allocation during process is counted; a run that allocates reports an error. "frame us"
// is the median frame. With FFTW, the engine runs once the planner thread has measured its size;
// each chunk of engine frames is followed by as many runs of the two bare measured real
// transforms a frame needs, and "x bare pair" is the median over the chunks of the engine's time
// as a multiple of the pair's, with its quartiles beside it (BM_BareFftwPair times the pair alone).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp/FftEngine.h"
#include "dsp/FftPlanner.h"
#include "dsp/OctaveSmoothingStrategy.h"

#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

#include "AllocationCounter.h"

namespace
{
#if JUCE_DSP_USE_STATIC_FFTW
    /** Two out-of-place real FFTW transforms of one size, as an engine frame needs them. */
    struct BareFftwPair
    {
        /** Measured plans come from the wisdom the planner left, so both plan the same. */
        BareFftwPair (int n, unsigned flags) : size (n)
        {
            input = fftwf_alloc_real ((size_t) n);
            output = fftwf_alloc_complex ((size_t) n / 2 + 1);
            plan = fftwf_plan_dft_r2c_1d (n, input, output, flags);
            for (int i = 0; i < n; ++i)
                input[i] = 0.5f * std::sin (0.031f * (float) i);
        }

        ~BareFftwPair()
        {
            fftwf_destroy_plan (plan);
            fftwf_free (output);
            fftwf_free (input);
        }

        void run() noexcept
        {
            fftwf_execute (plan);
            fftwf_execute (plan);
        }

        int size;
        float* input = nullptr;
        fftwf_complex* output = nullptr;
        fftwf_plan plan = nullptr;
    };
#endif

    /** The process's planner, measuring every size a benchmark uses. */
    FftPlanner& planner()
    {
        static FftPlanner p;
        return p;
    }

    void waitForMeasuredPlans (benchmark::State& state, int order)
    {
        if (juce::String (RealFft::getBackEndName()) == "FFTW" && ! planner().waitUntilMeasured (order, 60000))
            state.SkipWithError ("the planner did not measure the size");
    }
}

namespace
{
    /** The middle value, or the mean of the middle two. */
    double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        std::sort (values.begin(), values.end());
        const size_t mid = values.size() / 2;
        return values.size() % 2 != 0 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
    }

    double quantile (std::vector<double> values, double q)
    {
        if (values.empty())
            return 0.0;
        std::sort (values.begin(), values.end());
        return values[(size_t) std::lround (q * (double) (values.size() - 1))];
    }

    template <typename Work>
    double secondsPerRun (int runs, Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / runs;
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
    waitForMeasuredPlans (state, order);

    int start = 0;
    auto frame = [&]
    {
        engine.process (left, right, start, primary, secondary);
        start = (start + n / 4) & (n - 1);
        benchmark::DoNotOptimize (primary.data());
        benchmark::ClobberMemory();
    };

#if JUCE_DSP_USE_STATIC_FFTW
    BareFftwPair bare (n, FFTW_MEASURE);
    auto barePair = [&]
    {
        bare.run();
        benchmark::DoNotOptimize (bare.output);
        benchmark::ClobberMemory();
    };
#endif

    // Each iteration is a chunk of a few milliseconds of engine frames and, right after it, as many
    // bare pairs: a loaded machine slows both halves of a chunk alike, and the median over the
    // chunks leaves out the ones a burst of load hit.
    const int framesPerChunk = std::max (8, (1 << 20) / n);
    std::vector<double> frameSeconds, pairSeconds, ratios;
    frame();
    benchAllocations::count = 0;
    for (auto _ : state)
    {
        benchAllocations::counting = true;
        const double engineSeconds = secondsPerRun (framesPerChunk, frame);
        benchAllocations::counting = false;
        frameSeconds.push_back (engineSeconds);
#if JUCE_DSP_USE_STATIC_FFTW
        pairSeconds.push_back (secondsPerRun (framesPerChunk, barePair));
        ratios.push_back (engineSeconds / pairSeconds.back());
#endif
    }

    const double frames = (double) framesPerChunk * (double) std::max<benchmark::IterationCount> (1, state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter ((double) benchAllocations::count.load() / frames);
    state.counters["frame us"] = 1.0e6 * median (frameSeconds);
#if JUCE_DSP_USE_STATIC_FFTW
    state.counters["pair us"] = 1.0e6 * median (pairSeconds);
    state.counters["x bare pair"] = median (ratios);
    state.counters["x q1"] = quantile (ratios, 0.25);
    state.counters["x q3"] = quantile (ratios, 0.75);
#endif
    state.SetLabel ((juce::String (RealFft::getBackEndName()) + ", " + juce::String (framesPerChunk) + " frames an iteration").toStdString());
    if (benchAllocations::count.load() > 0)
        state.SkipWithError ("FftEngine::process allocated");
}

BENCHMARK (BM_FftEngineProcess)
    ->ArgNames ({ "order", "smoothing" })
    ->ArgsProduct ({ { 11, 13, 16 }, { 0, 1 } })
    ->MinTime (1.0)
    ->Unit (benchmark::kMillisecond);

// The smoothing of one spectrum alone: its share of a frame, without the load-dependent transforms.
static void BM_OctaveSmoothing (benchmark::State& state)
{
    const int numBins = (1 << ((int) state.range (0) - 1)) + 1;
    OctaveSmoothingStrategy strategy (1.1224620f);
    strategy.prepare (numBins, 48000.0, 2 * (numBins - 1));

    std::vector<float> values ((size_t) numBins), scratch ((size_t) numBins);
    for (int i = 0; i < numBins; ++i)
        values[(size_t) i] = -60.0f + 20.0f * std::sin (0.01f * (float) i);
    for (auto _ : state)
    {
        strategy.apply (values, scratch);
        benchmark::DoNotOptimize (values.data());
        benchmark::ClobberMemory();
    }
    state.counters["per bin"] = benchmark::Counter ((double) numBins, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert) ;
}

BENCHMARK (BM_OctaveSmoothing)->ArgName ("order")->Arg (13)->Arg (16)->Unit (benchmark::kMicrosecond);

#if JUCE_DSP_USE_STATIC_FFTW
static void BM_BareFftwPair (benchmark::State& state)
{
    const int order = (int) state.range (0);
    {
        // Keeps the size in use, so that the planner measures it.
        RealFft inUse (order);
        waitForMeasuredPlans (state, order);
    }
    BareFftwPair pair (1 << order, FFTW_MEASURE);
    for (auto _ : state)
    {
        pair.run();
        benchmark::DoNotOptimize (pair.output);
        benchmark::ClobberMemory();
    }
}

BENCHMARK (BM_BareFftwPair)->ArgName ("order")->Arg (11)->Arg (13)->Arg (16)->Unit (benchmark::kMicrosecond);
#endif

BENCHMARK_MAIN();
