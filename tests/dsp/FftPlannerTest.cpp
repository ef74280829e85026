#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <mutex>
#include <vector>

#include "dsp/FftPlanner.h"
#include "dsp/RealFft.h"

#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

namespace
{
    bool usesFftw() { return juce::String (RealFft::getBackEndName()) == "FFTW"; }

    /** Each size is measured once per process: a run of every test in one process may have
        measured it already. */
#define SKIP_UNLESS_STILL_TO_MEASURE(order) \
    if (! usesFftw()) \
        GTEST_SKIP() << "nothing to measure with JUCE's FFT"; \
    if (FftPlanner::isMeasured (order)) \
        GTEST_SKIP() << "measured earlier in this process"

    /** Fills the transform's input with a test frame and returns its exact spectrum at a few bins. */
    std::vector<std::complex<double>> fillAndReference (RealFft& fft, const std::vector<int>& bins)
    {
        const int n = fft.getSize();
        float* input = fft.getInput();
        for (int i = 0; i < n; ++i)
            input[i] = (float) std::sin (0.37 * i) + 0.25f * (float) ((i * 31) % 5) - 0.5f;

        std::vector<std::complex<double>> expected;
        for (int bin : bins)
        {
            std::complex<double> sum;
            for (int i = 0; i < n; ++i)
                sum += (double) input[i] * std::polar (1.0, -2.0 * 3.14159265358979323846 * bin * i / n);
            expected.push_back (sum);
        }
        return expected;
    }

    /** The largest difference from the reference at those bins after one transform. */
    double transformError (RealFft& fft, const std::vector<int>& bins)
    {
        const auto expected = fillAndReference (fft, bins);
        fft.transform();
        double worst = 0.0;
        for (size_t k = 0; k < bins.size(); ++k)
        {
            const float* bin = fft.getSpectrum() + 2 * bins[k];
            worst = std::max (worst, std::abs (std::complex<double> (bin[0], bin[1]) - expected[k]));
        }
        return worst;
    }
}

TEST (FftPlannerConcurrency, TransformsStayRightWhileTheirPlanIsSwapped)
{
    constexpr int order = 12;
    SKIP_UNLESS_STILL_TO_MEASURE (order);
    const std::vector<int> bins { 0, 1, 250, 1024, 2047, 2048 };
    RealFft fft (order);

    // The transforms run on this thread while the planner thread measures and swaps the plan.
    FftPlanner planner;
    int transformsBefore = 0;
    while (! FftPlanner::isMeasured (order) && transformsBefore < 100000)
    {
        ASSERT_LT (transformError (fft, bins), 2e-3 * (1 << order)) << "transform " << transformsBefore;
        ++transformsBefore;
    }

    ASSERT_TRUE (planner.waitUntilMeasured (order, 60000));
    EXPECT_LT (transformError (fft, bins), 2e-3 * (1 << order)) << "with the measured plan";

    // A transform made later finds the measured plan at once.
    RealFft later (order);
    EXPECT_LT (transformError (later, bins), 2e-3 * (1 << order));
}

TEST (FftPlannerConcurrency, SavesWisdomAfterASizeAndReadsDamagedWisdomAsNone)
{
    constexpr int order = 11;
    SKIP_UNLESS_STILL_TO_MEASURE (order);
    std::mutex savedLock;
    juce::String saved;
    int loads = 0;

    FftPlanner::WisdomStore store;
    store.load = [&] { ++loads; return juce::String ("(fftw-3.3.10 fftwf_wisdom #x4be12fff (damaged"); };
    store.save = [&] (const juce::String& text) { const std::lock_guard<std::mutex> lock (savedLock); saved = text; };

    RealFft fft (order);
    {
        FftPlanner planner (store);
        ASSERT_TRUE (planner.waitUntilMeasured (order, 60000));
    }

    EXPECT_EQ (loads, 1);
    const std::lock_guard<std::mutex> lock (savedLock);
    EXPECT_TRUE (saved.startsWith ("(fftw-")) << saved;
#if JUCE_DSP_USE_STATIC_FFTW
    EXPECT_EQ (fftwf_import_wisdom_from_string (saved.toRawUTF8()), 1) << "FFTW reads back what was saved";
#endif
    EXPECT_LT (transformError (fft, { 0, 3, 1000, 1024 }), 2e-3 * (1 << order));
}

TEST (FftPlannerConcurrency, WaitsOutItsDelayBeforeMeasuringAndEndsWithinIt)
{
    constexpr int order = 7;
    SKIP_UNLESS_STILL_TO_MEASURE (order);
    RealFft fft (order);
    int loads = 0;
    {
        FftPlanner planner ({ [&] { ++loads; return juce::String(); }, {} }, 600000);
        EXPECT_FALSE (planner.waitUntilMeasured (order, 200));
    }
    // Ended during the delay: it never read the wisdom nor measured.
    EXPECT_EQ (loads, 0);
    EXPECT_FALSE (FftPlanner::isMeasured (order));
}
