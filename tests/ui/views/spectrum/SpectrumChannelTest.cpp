#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/SignalGenerators.h"
#include "ui/views/spectrum/SpectrumChannel.h"

namespace
{
/** A channel over a FIFO of its own, fed with a stereo sine (or silence) as a device would. */
struct ChannelFixture
{
    explicit ChannelFixture (int order, double rate = 48000.0)
        : fifo (1 << 17, (1 << order) + (1 << 15)), channel (fifo), sampleRate (rate)
    {
        channel.prepare (order, -90.0f, rate);
    }

    /** Pushes n samples and lets the channel analyse them; the frames analysed. */
    int feed (int n, int hopSize, float amplitude = 0.5f, double hz = 1000.0)
    {
        std::vector<float> left ((size_t) n), right ((size_t) n);
        for (int i = 0; i < n; ++i, ++phaseIndex)
            left[(size_t) i] = right[(size_t) i] = orvantis::test::sineSample (hz, sampleRate, (double) phaseIndex, amplitude);

        fifo.push (left.data(), right.data(), n);
        return channel.analyse (fifo.drainToHistory(), hopSize);
    }

    SampleFifo fifo;
    SpectrumChannel channel;
    double sampleRate;
    juce::int64 phaseIndex = 0;
};
} // namespace

// One frame per hop, and none whose window would still reach back before the history's start,
// whatever the tick sizes.
TEST (SpectrumChannel, HopWalkAnalysesOneFramePerHopOnceTheWindowIsFull)
{
    struct Case { int order, hop, tick, ticks; };
    for (const auto c : { Case { 10, 256, 700, 20 }, Case { 11, 2048, 512, 30 }, Case { 12, 64, 4096, 5 }, Case { 9, 8, 333, 12 } })
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << ", hop " << c.hop << ", tick " << c.tick);
        ChannelFixture f (c.order);
        const int size = 1 << c.order;
        int frames = 0;
        for (int i = 0; i < c.ticks; ++i)
            frames += f.feed (c.tick, c.hop);

        const int total = c.tick * c.ticks;
        const int expected = total >= size ? total / c.hop - size / c.hop + 1 : 0;
        EXPECT_EQ (frames, expected);
        EXPECT_EQ (f.channel.getFramesAnalysed(), expected);
        EXPECT_EQ (f.channel.getCurves().hopCounter, total % c.hop);
    }
}

TEST (SpectrumChannel, AToneLandsOnItsBinAtItsLevel)
{
    ChannelFixture f (12);
    for (int i = 0; i < 8; ++i)
        f.feed (1024, 1024, 0.5f, 1500.0);  // mid of a mono -6 dBFS sine: -6 dB

    const auto& curves = f.channel.getCurves();
    const auto peak = std::max_element (curves.primarySpectrum.begin(), curves.primarySpectrum.end());
    const double binHz = 48000.0 / 4096.0;
    EXPECT_NEAR ((double) (peak - curves.primarySpectrum.begin()) * binHz, 1500.0, binHz);
    EXPECT_NEAR (*peak, -6.0f, 1.0f);
    // The side of a mono signal is silence: the floor.
    EXPECT_FLOAT_EQ (*std::max_element (curves.secondarySpectrum.begin(), curves.secondarySpectrum.end()), -90.0f);
}

TEST (SpectrumChannel, ARestartedHistoryWaitsForAWholeWindow)
{
    ChannelFixture f (11);
    EXPECT_GT (f.feed (4096, 512), 0);

    f.channel.restartHistory();
    EXPECT_EQ (f.feed (2047, 512), 0) << "a window would reach back across the restart";
    EXPECT_EQ (f.feed (1, 512), 1) << "the first window after the restart";
}

TEST (SpectrumChannel, PeakHoldRisesWithTheFramesAndAResetDropsIt)
{
    ChannelFixture f (10);
    f.feed (2048, 256, 0.5f);
    EXPECT_TRUE (f.channel.updatePeaks());
    const float held = *std::max_element (f.channel.getCurves().primaryPeak.begin(), f.channel.getCurves().primaryPeak.end());

    f.feed (2048, 256, 0.05f);  // 20 dB quieter
    f.channel.updatePeaks();
    EXPECT_EQ (*std::max_element (f.channel.getCurves().primaryPeak.begin(), f.channel.getCurves().primaryPeak.end()), held);

    f.channel.reset (-90.0f);
    EXPECT_EQ (*std::max_element (f.channel.getCurves().primaryPeak.begin(), f.channel.getCurves().primaryPeak.end()), -90.0f);
    EXPECT_TRUE (f.channel.getCurves().snapOnNextFrame);
}

// The display glides by the given share and reports no change once it has settled.
TEST (SpectrumChannel, GlideMovesTheDisplayAndSettles)
{
    ChannelFixture f (10);
    std::vector<float> binX (513);
    for (size_t i = 0; i < binX.size(); ++i)
        binX[i] = (float) i;
    SpectrumChannel::Layout layout;
    layout.geometry.binX = &binX;
    layout.geometry.numBins = 513;
    layout.geometry.width = 512.0f;
    layout.geometry.height = 300.0f;
    SpectrumCurveBuilder builder;

    f.feed (1024, 1024, 0.5f);
    ASSERT_TRUE (f.channel.glideAndBuild (builder, layout, 0.5f, true, false, false));  // snaps
    EXPECT_EQ (f.channel.getCurves().primaryDisplay, f.channel.getCurves().primarySpectrum);

    f.feed (1024, 1024, 0.0f);  // silence: the spectrum falls by the decay
    const auto before = f.channel.getCurves().primaryDisplay;
    ASSERT_TRUE (f.channel.glideAndBuild (builder, layout, 0.5f, true, false, false));
    const auto& curves = f.channel.getCurves();
    for (size_t i = 0; i < before.size(); i += 37)
        EXPECT_NEAR (curves.primaryDisplay[i], before[i] + 0.5f * (curves.primarySpectrum[i] - before[i]), 1e-4f) << i;

    int moves = 0;
    while (f.channel.glideAndBuild (builder, layout, 0.5f, false, false, false) && moves < 100)
        ++moves;
    EXPECT_LT (moves, 100) << "the glide never settles";
    EXPECT_FALSE (f.channel.getCurves().primaryPath.isEmpty());
}
