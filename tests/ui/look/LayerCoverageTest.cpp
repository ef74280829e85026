#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ui/look/LayerCoverage.h"

namespace
{
using Runs = std::vector<std::pair<int, int>>;

Runs runsOf (const LayerCoverage& coverage, int row, int left, int right)
{
    Runs runs;
    coverage.forEachRun (row, left, right, [&] (int start, int end) { runs.emplace_back (start, end); });
    return runs;
}
}

// A pixel is covered when its alpha is not 0, whatever its colour bytes hold; the runs start and
// end on the row's first and last pixels too, and cutting to a column range trims or drops them.
TEST (LayerCoverage, FindsEachRowsCoveredRunsAndCutsThemToTheColumnsAsked)
{
    juce::Image layer (juce::Image::ARGB, 12, 3, true, juce::SoftwareImageType());
    const auto put = [&] (int x, int y, juce::uint8 alpha) { layer.setPixelAt (x, y, juce::Colour::fromRGBA (0, 0, 0, alpha)); };
    for (int x : { 0, 1, 2, 6, 11 })
        put (x, 0, 255);
    put (4, 1, 1);      // barely covered
    put (5, 1, 128);
    for (int x = 0; x < 12; ++x)
        put (x, 2, 40);

    LayerCoverage coverage;
    coverage.build (layer);
    ASSERT_TRUE (coverage.isFor (layer));

    struct Case { int row, left, right; Runs expected; };
    const Case cases[] = {
        { 0, 0, 12, { { 0, 3 }, { 6, 7 }, { 11, 12 } } },
        { 0, 1, 11, { { 1, 3 }, { 6, 7 } } },
        { 0, 3, 6, {} },
        { 1, 0, 12, { { 4, 6 } } },
        { 1, 5, 12, { { 5, 6 } } },
        { 2, 0, 12, { { 0, 12 } } },
        { 2, 3, 3, {} },
        { -1, 0, 12, {} },
        { 3, 0, 12, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "row " << c.row << ", columns " << c.left << " to " << c.right);
        EXPECT_EQ (runsOf (coverage, c.row, c.left, c.right), c.expected);
    }
}

// The runs belong to one image: another image of the same size and content is not it, and an
// opaque RGB image is covered everywhere.
TEST (LayerCoverage, BelongsToItsImageAndCoversAllOfAnOpaqueOne)
{
    juce::Image clear (juce::Image::ARGB, 5, 2, true, juce::SoftwareImageType());
    LayerCoverage coverage;
    coverage.build (clear);
    EXPECT_EQ (runsOf (coverage, 0, 0, 5), Runs {});
    EXPECT_FALSE (coverage.isFor (juce::Image (juce::Image::ARGB, 5, 2, true, juce::SoftwareImageType())));
    EXPECT_FALSE (coverage.isFor (juce::Image()));

    juce::Image rgb (juce::Image::RGB, 5, 2, true, juce::SoftwareImageType());
    coverage.build (rgb);
    EXPECT_TRUE (coverage.isFor (rgb));
    EXPECT_EQ (runsOf (coverage, 1, 0, 5), (Runs { { 0, 5 } }));
}
