#include <gtest/gtest.h>

#include <numeric>

#include "ui/views/spectrum/SpectrumCurveBuilder.h"

namespace
{
/** Bins spread evenly across the width, as on a linear axis; levels flat at lo dB. */
struct Fixture
{
    Fixture (int bins, float width) : binX ((size_t) bins), levels ((size_t) bins, -60.0f)
    {
        for (int i = 0; i < bins; ++i)
            binX[(size_t) i] = width * (float) i / (float) (bins - 1);

        geometry.binX = &binX;
        geometry.numBins = bins;
        geometry.width = width;
        geometry.height = 93.0f;
        geometry.minDb = -90.0f;
        geometry.maxDb = 3.0f;
    }

    std::vector<float> binX, levels;
    SpectrumCurveBuilder::Geometry geometry;
    SpectrumCurveBuilder builder;
    juce::Path path;
};
} // namespace

TEST (SpectrumCurveBuilder, BucketsAreAboutFiveHundredAcross)
{
    struct Case { float width; int expectedBucket; };
    for (const auto& c : { Case { 1200.0f, 2 }, Case { 500.0f, 1 }, Case { 2048.0f, 4 }, Case { 100.0f, 1 } })
    {
        Fixture f (8193, c.width);
        f.builder.build (f.path, f.levels, f.geometry, true);
        const auto& points = f.builder.getPoints();
        // Every bucket of expectedBucket columns keeps one point; the left-edge point is in front.
        const int buckets = (int) c.width / c.expectedBucket + 1;
        EXPECT_NEAR ((int) points.size() - 1, buckets, 1) << c.width;
        for (size_t i = 2; i < points.size(); ++i)
            EXPECT_NE ((int) points[i].x / c.expectedBucket, (int) points[i - 1].x / c.expectedBucket) << c.width;
    }
}

TEST (SpectrumCurveBuilder, TheLoudestBinOfABucketWinsWithItsOwnX)
{
    Fixture f (4801, 1200.0f);  // four bins per pixel; buckets of two columns hold eight bins
    f.levels[1003] = -3.0f;     // x = 250.75, inside the bucket of columns 250 and 251
    f.levels[1001] = -10.0f;
    f.builder.build (f.path, f.levels, f.geometry, false);

    int inBucket = 0;
    for (const auto& p : f.builder.getPoints())
    {
        if ((int) p.x / 2 != 125)
            continue;
        ++inBucket;
        EXPECT_FLOAT_EQ (p.x, f.binX[1003]);
        EXPECT_NEAR (p.y, 93.0f - 87.0f, 1e-3f);  // -3 dB on the -90..+3 band
    }
    EXPECT_EQ (inBucket, 1);
}

TEST (SpectrumCurveBuilder, ClosedPathsRunDownToTheBaseAndStartAtTheLeftEdge)
{
    Fixture f (64, 630.0f);
    f.geometry.yOffset = 100.0f;
    f.builder.build (f.path, f.levels, f.geometry, true);
    const auto bounds = f.path.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 0.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 193.0f);
    EXPECT_NEAR (bounds.getY(), 100.0f + 63.0f, 1e-3f);  // -60 dB on a -90..+3 band of 93

    // Fewer than three bins give nothing.
    Fixture tiny (2, 100.0f);
    tiny.builder.build (tiny.path, tiny.levels, tiny.geometry, true);
    EXPECT_TRUE (tiny.path.isEmpty());
}

TEST (SpectrumCurveBuilder, SimplificationKeepsOnlyWhatDeviates)
{
    Fixture f (400, 400.0f);
    f.geometry.simplify = true;
    // A straight ramp collapses to its two ends.
    for (int i = 0; i < 400; ++i)
        f.levels[(size_t) i] = -80.0f + 0.1f * (float) i;
    f.builder.build (f.path, f.levels, f.geometry, false);

    int lines = 0;
    for (juce::Path::Iterator it (f.path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            ++lines;
    EXPECT_EQ (lines, 2);  // to the first point (from the start), then to the last

    // One point 5 dB off the ramp (several pixels) stays, with the segments around it.
    f.levels[200] += 5.0f;
    f.builder.build (f.path, f.levels, f.geometry, false);
    lines = 0;
    bool hasPeak = false;
    for (juce::Path::Iterator it (f.path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
        {
            ++lines;
            hasPeak |= std::abs (it.x1 - f.binX[200]) < 1e-3f;
        }
    EXPECT_TRUE (hasPeak);
    EXPECT_LE (lines, 6);
}

TEST (SpectrumCurveBuilder, WideGapsAreCurvedDenseRunsStayStraight)
{
    Fixture f (20, 400.0f);  // about 21 px between bins
    f.levels[10] = -20.0f;
    f.builder.build (f.path, f.levels, f.geometry, false);
    int quads = 0;
    for (juce::Path::Iterator it (f.path); it.next();)
        quads += it.elementType == juce::Path::Iterator::quadraticTo ? 1 : 0;
    EXPECT_EQ (quads, 19);  // 19 bins plus the left-edge point: every gap is wide

    Fixture dense (400, 400.0f);
    dense.builder.build (dense.path, dense.levels, dense.geometry, false);
    for (juce::Path::Iterator it (dense.path); it.next();)
        EXPECT_NE (it.elementType, juce::Path::Iterator::quadraticTo);
}
