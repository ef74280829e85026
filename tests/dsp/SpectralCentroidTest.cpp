#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/SpectralCentroid.h"
#include "support/SignalGenerators.h"

namespace
{
    std::vector<float> sine (double hz, double fs, int n, float amplitude = 0.5f)
    {
        std::vector<float> v ((size_t) n);
        for (int i = 0; i < n; ++i)
            v[(size_t) i] = orvantis::test::sineSample (hz, fs, i, amplitude);
        return v;
    }

    // The hue scale written out: log2 of the frequency from 20 Hz (0) to 20 kHz (0.83).
    double hueOf (double hz) { return std::log2 (hz / 20.0) / std::log2 (1000.0) * 0.83; }
}

TEST (SpectralCentroid, ToneHuesFollowTheLogarithmicScale)
{
    SpectralCentroid centroid;
    const double fs = 48000.0;

    struct Case { double hz; double tolerance; };
    // A pure tone's centroid sits a little above the tone: the window's leakage is weighted by
    // rising bin frequencies. The tolerance allows for that spread.
    for (const auto& c : { Case { 632.0, 0.01 }, Case { 200.0, 0.03 }, Case { 5000.0, 0.005 } })
    {
        const auto x = sine (c.hz, fs, 4096);
        EXPECT_NEAR (centroid.computeHue (x.data(), 4096, 2048, fs), hueOf (c.hz), c.tolerance) << c.hz << " Hz";
        EXPECT_NEAR (centroid.getCentroidHz (fs), c.hz, c.hz * 0.05) << c.hz << " Hz";
    }

    EXPECT_NEAR (hueOf (632.0), 0.415, 0.001) << "the middle of the scale";
}

TEST (SpectralCentroid, SilenceAndFarCentresGiveTheBottomOfTheScale)
{
    SpectralCentroid centroid;
    const std::vector<float> silence (4096, 0.0f);
    EXPECT_EQ (centroid.computeHue (silence.data(), 4096, 2048, 48000.0), 0.0f);
    EXPECT_EQ (centroid.getCentroidHz (48000.0), 20.0f);

    const auto x = sine (2000.0, 48000.0, 4096);
    EXPECT_EQ (centroid.computeHue (x.data(), 4096, -1100, 48000.0), 0.0f);
    EXPECT_EQ (centroid.computeHue (x.data(), 4096, 4096 + 1100, 48000.0), 0.0f);
    EXPECT_EQ (centroid.computeHue (nullptr, 4096, 2048, 48000.0), 0.0f);

    std::vector<float> broken (4096, 0.5f);
    broken[2000] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (centroid.computeHue (broken.data(), 4096, 2048, 48000.0), 0.0f);
}

TEST (SpectralCentroid, SamplesBeforeTheRunCountAsZeros)
{
    SpectralCentroid centroid;
    const auto x = sine (3000.0, 48000.0, 4096);

    // Centred at sample 100: 924 zeros, then the tone. Same as padding the run by hand.
    std::vector<float> padded (4096 + 924, 0.0f);
    std::copy (x.begin(), x.end(), padded.begin() + 924);
    const float edge = centroid.computeHue (x.data(), 4096, 100, 48000.0);
    const float byHand = centroid.computeHue (padded.data(), (int) padded.size(), 1024, 48000.0);
    EXPECT_NEAR (edge, byHand, 1e-6);
    EXPECT_GT (edge, 0.0f);
}

TEST (SpectralCentroid, BrightTonesStopAtTheTopOfTheScale)
{
    SpectralCentroid centroid;
    const auto x = sine (21000.0, 48000.0, 2048);
    EXPECT_NEAR (centroid.computeHue (x.data(), 2048, 1024, 48000.0), 0.83f, 1e-5);
}
