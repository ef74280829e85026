#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/FftEngine.h"
#include "dsp/OctaveSmoothingStrategy.h"

namespace
{
    /** The mean of values[low..high] in double precision. */
    double meanOver (const std::vector<float>& values, int low, int high)
    {
        double sum = 0.0;
        for (int k = low; k <= high; ++k)
            sum += values[(size_t) k];
        return sum / (high - low + 1);
    }

    /** What smoothing must give for a bin: the mean over its window if the window fits, else the bin. */
    double expectedMean (const std::vector<float>& values, std::pair<int, int> window, size_t bin)
    {
        const auto [low, high] = window;
        if (low < 0 || high < low || high >= (int) values.size())
            return values[bin];
        return meanOver (values, low, high);
    }
}

TEST (OctaveSmoothingStrategy, EachBinBecomesTheMeanOfItsBand)
{
    // Sizes around the blocks of the running sums and the window means, up to the largest spectrum.
    for (const int numBins : { 2, 7, 8, 9, 15, 16, 17, 18, 31, 33, 49, 513, 4097, 32769 })
    {
        OctaveSmoothingStrategy strategy (1.1224620f);
        strategy.prepare (numBins, 48000.0, 2 * (numBins - 1));
        const auto& windows = strategy.getBandWindows();
        ASSERT_EQ ((int) windows.size(), numBins);

        std::vector<float> values ((size_t) numBins), scratch ((size_t) numBins);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float) (i % 7) - 3.0f;
        const auto original = values;

        strategy.apply (values, scratch);

        EXPECT_FLOAT_EQ (values[0], original[0]) << numBins << " bins";
        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_NEAR (values[i], meanOver (original, windows[i].first, windows[i].second), 1e-4) << numBins << " bins, bin " << i;
    }
}

TEST (OctaveSmoothingStrategy, BinsWhoseWindowDoesNotFitStayAsTheyAre)
{
    // Bins past the last band have none of their own.
    OctaveSmoothingStrategy strategy (1.1224620f);
    strategy.setBandWindows ({ { 0, 0 }, { 1, 3 }, { -1, 2 }, { 3, 2 }, { 2, 12 }, { 4, 5 }, { 6, 6 }, { 7, 7 }, { 8, 8 }, { 9, 9 } });
    std::vector<float> values { 1.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 18.0f };
    std::vector<float> scratch (values.size());

    strategy.apply (values, scratch);

    const std::vector<float> expected { 1.0f, 4.0f, 4.0f, 6.0f, 8.0f, 9.0f, 12.0f, 14.0f, 16.0f, 18.0f };
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], expected[i]) << "bin " << i;
}

// Long spectra go through the means a block of bins at a time: a window that does not fit, or an
// edge that jumps far from its neighbour's, anywhere in a block must still give that bin's own
// answer and leave the other bins of the block right.
TEST (OctaveSmoothingStrategy, OddWindowsInsideALongSpectrumGiveTheSameAnswerAsAlone)
{
    const int numBins = 100;
    struct Case { int bin; std::pair<int, int> window; };
    const Case cases[] = {
        { 17, { -1, 20 } },        // first bin of a block, low edge below the spectrum
        { 24, { 30, 20 } },        // inside a block, an empty window
        { 32, { 40, numBins } },   // last bin of a block, high edge past the spectrum
        { 40, { 75, 90 } },        // both edges jump far ahead
        { 57, { 1, 2 } },          // both edges jump far back
        { 63, { 60, 99 } },        // a high edge far ahead that still fits
        { numBins - 1, { 90, numBins - 1 } },  // the Nyquist bin's window ends at the last bin
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "bin " << c.bin << ", window " << c.window.first << ".." << c.window.second);
        ISmoothingStrategy::BandWindows windows ((size_t) numBins);
        windows[0] = { 0, 0 };
        for (int i = 1; i < numBins; ++i)
            windows[(size_t) i] = { std::max (1, i - i / 8), std::min (numBins - 1, i + i / 8) };
        windows[(size_t) c.bin] = c.window;

        std::vector<float> values ((size_t) numBins), scratch ((size_t) numBins);
        for (int i = 0; i < numBins; ++i)
            values[(size_t) i] = -60.0f + 20.0f * std::sin (0.7f * (float) i);
        const auto original = values;

        OctaveSmoothingStrategy strategy (1.1224620f);
        strategy.setBandWindows (windows);
        strategy.apply (values, scratch);

        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_NEAR (values[i], expectedMean (original, windows[i], i), 1e-4) << "at bin " << i;
    }
}

// Every smoothed bin of the analyser's spectra against a plain computation: the mean of the
// unsmoothed decibels over the bins from i / f to i x f, with f from the octave fraction in double
// precision, at the low end (where bands shrink to a bin and start at bin 1) and at Nyquist (where
// they are cut at the last bin).
TEST (OctaveSmoothingStrategy, SmoothedSpectraAreThePlainMeanOverEachFractionOfAnOctave)
{
    struct Case { int order; double sampleRate; int mode; double octaveFraction; };
    const Case cases[] = {
        { 11, 44100.0, 1, 1.0 / 3.0 },  { 11, 96000.0, 3, 1.0 / 12.0 },
        { 13, 48000.0, 1, 1.0 / 3.0 },  { 13, 44100.0, 2, 1.0 / 6.0 },  { 13, 48000.0, 3, 1.0 / 12.0 },
        { 16, 48000.0, 1, 1.0 / 3.0 },  { 16, 96000.0, 2, 1.0 / 6.0 },  { 16, 44100.0, 3, 1.0 / 12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (1 << c.order) << " points at " << c.sampleRate << " Hz, mode " << c.mode);
        const int size = 1 << c.order;
        juce::Random random (c.order * 31 + c.mode);
        std::vector<float> left ((size_t) size), right ((size_t) size);
        for (int i = 0; i < size; ++i)
        {
            left[(size_t) i] = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
            right[(size_t) i] = 0.3f * std::sin (0.05f * (float) i) + 0.01f * (random.nextFloat() - 0.5f);
        }

        FftEngine plain, smoothed;
        for (auto* engine : { &plain, &smoothed })
        {
            engine->prepare (c.order, -120.0f);
            engine->setSampleRate (c.sampleRate);
            engine->decay = 0.0f;  // each frame shows as it is, so the smoothing alone stands between them
        }
        smoothed.setSmoothing (c.mode);

        std::vector<float> plainPrimary, plainSecondary, smoothPrimary, smoothSecondary;
        plain.process (left, right, 0, plainPrimary, plainSecondary);
        smoothed.process (left, right, 0, smoothPrimary, smoothSecondary);

        const int numBins = size / 2 + 1;
        const double f = std::pow (2.0, c.octaveFraction / 2.0);
        ASSERT_EQ ((int) smoothPrimary.size(), numBins);
        int checked = 0;
        for (const auto* signal : { &plainPrimary, &plainSecondary })
        {
            const auto& result = signal == &plainPrimary ? smoothPrimary : smoothSecondary;
            EXPECT_EQ (result[0], (*signal)[0]) << "0 Hz has no band";

            // In double precision the running sums are exact enough to stand for the plain means.
            std::vector<double> sums ((size_t) numBins + 1, 0.0), magnitudeSums = sums;
            for (int k = 0; k < numBins; ++k)
            {
                sums[(size_t) k + 1] = sums[(size_t) k] + (*signal)[(size_t) k];
                magnitudeSums[(size_t) k + 1] = magnitudeSums[(size_t) k] + std::abs ((*signal)[(size_t) k]);
            }

            for (int i = 1; i < numBins; ++i)
            {
                // The engine works in single precision: an edge within its rounding of a whole bin
                // may land on either side.
                const double margin = 1.0e-6 * i + 1.0e-6;
                const int lows[] = { (int) std::floor (i / f - margin), (int) std::floor (i / f + margin) };
                const int highs[] = { (int) std::floor (i * f - margin), (int) std::floor (i * f + margin) };

                double nearest = 1.0e9, tolerance = 0.0;
                for (int low : lows)
                    for (int high : highs)
                    {
                        low = std::max (1, low);
                        high = std::max (low, std::min (numBins - 1, high));
                        const int width = high - low + 1;
                        const double mean = (sums[(size_t) high + 1] - sums[(size_t) low]) / width;
                        const double error = std::abs (result[(size_t) i] - mean);
                        if (error < nearest)
                        {
                            nearest = error;
                            // The engine's running sums are floats: their rounding grows with the
                            // sum up to the band and shrinks with the band's width.
                            tolerance = 1.0e-5 + magnitudeSums[(size_t) high + 1] * std::ldexp (1.0, -23) / std::sqrt (width);
                        }
                    }
                ASSERT_LE (nearest, tolerance) << "bin " << i;
                ++checked;
            }
        }
        EXPECT_EQ (checked, 2 * (numBins - 1));
    }
}
