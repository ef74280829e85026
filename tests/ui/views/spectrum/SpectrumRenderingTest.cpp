#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SpectrumTestSignals.h"
#include "ui/views/spectrum/SpectrumDrawing.h"
#include "support/UiTestHelpers.h"

using namespace orvantis::test;

TEST (SpectrumRendering, StrokePassesAtEachScale)
{
    struct Case { float thickness, scale; float snapped; int devicePixels; int passes; };
    const Case cases[] = {
        { 1.0f, 1.0f, 1.0f, 1, 1 },
        { 1.0f, 1.25f, 0.8f, 1, 1 },   // stays a single stroke of 0.8 logical pixels
        { 1.0f, 1.5f, 1.0f / 1.5f, 1, 1 },
        { 1.0f, 2.0f, 1.0f, 2, 3 },    // two shifted right, one shifted down
        { 1.0f, 3.0f, 1.0f, 3, 5 },
        { 1.5f, 1.0f, 1.0f, 1, 1 },    // floor (1.5 + 0.25)
        { 1.5f, 2.0f, 1.5f, 3, 5 },
        { 0.4f, 1.0f, 0.4f, 0, 1 },    // thinner than a device pixel: drawn as it is
        { 1.0f, 0.0f, 1.0f, 0, 1 },    // no scale known
    };

    for (const auto& c : cases)
    {
        const auto s = SpectrumDrawing::snapStroke (c.thickness, c.scale, 0.5f);
        EXPECT_NEAR (s.thickness, c.snapped, 1e-6f) << c.thickness << " at " << c.scale;
        EXPECT_EQ (s.devicePixels, c.devicePixels) << c.thickness << " at " << c.scale;
        EXPECT_EQ (s.passes, c.passes) << c.thickness << " at " << c.scale;
    }

    EXPECT_NEAR (SpectrumDrawing::snapStroke (1.0f, 2.0f, 0.5f).passAlpha, 1.0f - std::pow (0.5f, 1.0f / 1.4f), 1e-6f);
    EXPECT_EQ (SpectrumDrawing::snapStroke (1.0f, 2.0f, 1.0f).passAlpha, 1.0f);
    EXPECT_EQ (SpectrumDrawing::snapStroke (1.0f, 1.0f, 0.3f).passAlpha, 0.3f);
}

namespace
{
/** Live and ghost carry the same tone (or noise), so their curves lie on top of each other. */
struct OverlapFixture : AnalyserFixture
{
    explicit OverlapFixture (bool noise = false)
    {
        analyser.setPrimaryColour (juce::Colour (0xffff0000));
        analyser.setReferencePrimaryColour (juce::Colour (0xff0000ff));
        analyser.setSecondaryVisible (false);
        analyser.setGhostSourceAvailable (true);
        analyser.setGhostVisible (true);
        SineSignal a (1000.0, 48000.0, 0.5f), b (1000.0, 48000.0, 0.5f);
        PinkNoiseSignal c (1.0f, 77), d (1.0f, 77);
        for (int i = 0; i < 20; ++i)
        {
            if (noise)
                tickBoth (c, d, 1024);
            else
                tickBoth (a, b, 1024);
        }
    }

    /** Sums of the red and the blue channel over the plot. */
    std::pair<double, double> redAndBlue()
    {
        const auto image = paintToImage (analyser);
        const auto plot = analyser.getPlotArea().toNearestInt();
        double red = 0.0, blue = 0.0;
        for (int y = plot.getY(); y < plot.getBottom(); ++y)
            for (int x = plot.getX(); x < plot.getRight(); ++x)
            {
                red += image.getPixelAt (x, y).getRed();
                blue += image.getPixelAt (x, y).getBlue();
            }
        return { red, blue };
    }

    void setOrder (std::vector<int> ids)
    {
        analyser.curveDrawOrder.ids = std::move (ids);
        analyser.curveDrawOrder.onChange();
    }
};
} // namespace

TEST (SpectrumRendering, DrawOrderDecidesWhatLiesOnTop)
{
    OverlapFixture f;
    f.setOrder ({ 0, 1, 2, 3, 4 });  // ghost first: the red live stroke covers the blue ghost's
    const auto ghostUnder = f.redAndBlue();
    f.setOrder ({ 1, 2, 0, 3, 4 });  // the default: the ghost above the live curve
    const auto ghostOver = f.redAndBlue();
    EXPECT_GT (ghostUnder.first, ghostOver.first);
    EXPECT_LT (ghostUnder.second, ghostOver.second);

    f.setOrder ({ 0 });
    const auto ghostAlone = f.redAndBlue();
    f.setOrder ({ 9, -1, 0 });       // unknown ids are skipped
    const auto withUnknown = f.redAndBlue();
    EXPECT_EQ (withUnknown, ghostAlone);
    EXPECT_LT (ghostAlone.first, ghostOver.first);
}

TEST (SpectrumRendering, ListeningToTheGhostBrightensItsFill)
{
    OverlapFixture f (true);  // noise: the fill reaches well up at 1.2 kHz
    f.setOrder ({ 0 });  // the ghost alone

    const auto plot = f.analyser.getPlotArea();
    const int x = (int) (plot.getX() + frequencyToX (f.analyser.getAxis(), 1200.0f, plot.getWidth()));
    const int y = (int) plot.getBottom() - 40;  // well under the curve, away from its strokes

    f.analyser.setGhostVisible (false);
    const int background = paintToImage (f.analyser).getPixelAt (x, y).getBlue();
    f.analyser.setGhostVisible (true);
    const int quiet = paintToImage (f.analyser).getPixelAt (x, y).getBlue();
    f.analyser.setListeningToGhost (true);
    const int listening = paintToImage (f.analyser).getPixelAt (x, y).getBlue();

    // 0.08 and 0.11 of the way from what lies under it to full blue.
    EXPECT_NEAR (quiet - background, 0.08f * (255 - background), 2.0f);
    EXPECT_NEAR (listening - background, 0.11f * (255 - background), 2.0f);
}

TEST (SpectrumRendering, BassGlowSpansUpToAFifthOfThePlot)
{
    AnalyserFixture f;
    DcSignal dc (0.5f);  // 0 dB in bin 0: the level goes to 1
    for (int i = 0; i < 40; ++i)
        f.tick (dc, 1024);
    ASSERT_GT (f.analyser.getLowFrequencyLevel(), 0.99f);

    const auto image = paintToImage (f.analyser);
    const auto plot = f.analyser.getPlotArea();
    const int y = (int) plot.getCentreY() + 7;
    const auto inside = image.getPixelAt ((int) (plot.getX() + 0.05f * plot.getWidth()), y);
    const auto outside = image.getPixelAt ((int) (plot.getX() + 0.19f * plot.getWidth()), y);
    EXPECT_GT (inside.getRed(), outside.getRed() + 40);
    EXPECT_NEAR (outside.getRed(), currentPalette.background.getRed(), 2);
}

TEST (SpectrumRendering, ComponentWithoutSizeDrawsNoCurveLayer)
{
    SpectrumAnalyzer a;
    a.stopTimer();
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    a.paintEntireComponent (g, false);
    EXPECT_TRUE (a.getCurveLayer().isNull());
    EXPECT_TRUE (a.isCurveLayerDirty());
}

TEST (SpectrumRendering, LevelLabelsNeverOverlap)
{
    auto texts = [] (const std::vector<SpectrumDrawing::PlacedLabel>& placed)
    {
        std::vector<std::string> result;
        for (const auto& p : placed)
            result.emplace_back (p.label.text);
        std::sort (result.begin(), result.end());
        return result;
    };

    FrequencyAxis axis;  // -90 .. +3
    std::vector<juce::Rectangle<float>> taken;
    // The full plot of a 600-pixel view has room for every label.
    EXPECT_EQ (SpectrumDrawing::placeDbLabels (axis, 24.0f, 550.0f, taken).size(), 13u);

    // Split into halves, the close steps near 0 dB give way to the round tens.
    taken.clear();
    const auto upper = SpectrumDrawing::placeDbLabels (axis, 24.0f, 275.0f, taken);
    const auto lower = SpectrumDrawing::placeDbLabels (axis, 299.0f, 275.0f, taken);
    const auto upperTexts = texts (upper);
    const auto lowerTexts = texts (lower);
    for (const std::string t : { "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80", "-90" })
    {
        EXPECT_EQ (std::count (upperTexts.begin(), upperTexts.end(), t), 1) << t;
        EXPECT_EQ (std::count (lowerTexts.begin(), lowerTexts.end(), t), 1) << t;
    }
    EXPECT_EQ (std::count (upperTexts.begin(), upperTexts.end(), "0"), 1);

    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j)
            EXPECT_FALSE (taken[i].intersects (taken[j])) << i << " " << j;
}

TEST (SpectrumRendering, HoveredPianoKeyLiesUnderThePointer)
{
    // Above G9 (note 127, 12.5 kHz) the strip has no keys: nothing may light up far from the
    // pointer there, where a clamped note number would pick G9.
    AnalyserFixture f;
    f.analyser.setPianoKeyboard (true);
    const auto plot = f.analyser.getPlotArea();
    const auto strip = f.analyser.getKeyboardStrip().toNearestInt();
    ASSERT_FALSE (strip.isEmpty());

    for (const float hz : { 440.0f, 1000.0f, 18000.0f, 23000.0f })
    {
        const float x = plot.getX() + frequencyToX (f.analyser.getAxis(), hz, plot.getWidth());
        f.analyser.mouseExit (makeMouseEvent (f.analyser, x, plot.getCentreY(), {}));
        const auto plain = paintToImage (f.analyser);
        f.analyser.mouseMove (makeMouseEvent (f.analyser, x, plot.getCentreY(), {}));
        ASSERT_TRUE (f.analyser.getPointer().getHover().active);
        const auto hovered = paintToImage (f.analyser);

        int changed = 0, far = 0;
        for (int yy = strip.getY(); yy < strip.getBottom(); ++yy)
            for (int xx = strip.getX(); xx < strip.getRight(); ++xx)
                if (! coloursNear (plain.getPixelAt (xx, yy), hovered.getPixelAt (xx, yy), 8))
                {
                    ++changed;
                    far += std::abs ((float) xx - x) > 12.0f ? 1 : 0;
                }

        EXPECT_GT (changed, 0) << hz << " Hz: the pointer's line in the strip";
        EXPECT_EQ (far, 0) << hz << " Hz";
    }
}
