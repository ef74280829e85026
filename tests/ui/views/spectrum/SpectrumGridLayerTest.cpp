/*
 * Rebuilds a grid image from one set of settings and reads back its format, size and pixels, to
 * check when it must be drawn again, whether it carries the backdrop, and how it follows the
 * device scale.
 */
#include <gtest/gtest.h>

#include "support/UiTestHelpers.h"
#include "ui/views/spectrum/SpectrumGridLayer.h"

namespace
{
SpectrumGridLayer::Settings settingsFor (int w, int h)
{
    SpectrumGridLayer::Settings s;
    s.width = w;
    s.height = h;
    // Leaves margins of 40 left, 24 above, 22 right and 26 below: at 400 x 300 the plot spans x 40
    // to 378 and y 24 to 274.
    s.plotArea = { 40.0f, 24.0f, (float) w - 62.0f, (float) h - 50.0f };
    s.gridColour = juce::Colour (0x80405040);
    s.labelColour = juce::Colours::grey;
    s.background = juce::Colour (0xff101418);
    return s;
}
} // namespace

TEST (SpectrumGridLayer, OpaqueGridCarriesTheFillAndAsksAgainForAnotherBackdrop)
{
    SpectrumGridLayer grid;
    EXPECT_TRUE (grid.needsRebuildFor (true, juce::Colours::black)) << "nothing drawn yet";

    auto s = settingsFor (400, 300);
    grid.rebuild (s);
    EXPECT_EQ (grid.getImage().getFormat(), juce::Image::RGB);
    // x = 5 lies in the left margin, clear of the plot, so the bare fill shows.
    EXPECT_EQ (grid.getImage().getPixelAt (5, 200), s.background);
    EXPECT_FALSE (grid.needsRebuildFor (true, s.background));
    EXPECT_TRUE (grid.needsRebuildFor (true, juce::Colours::red)) << "another theme's fill";
    EXPECT_TRUE (grid.needsRebuildFor (false, s.background)) << "a theme picture needs a transparent grid";

    s.opaque = false;
    grid.rebuild (s);
    EXPECT_EQ (grid.getImage().getPixelAt (5, 200).getAlpha(), 0);
    EXPECT_FALSE (grid.needsRebuildFor (false, juce::Colours::red)) << "a transparent grid carries no fill";
}

TEST (SpectrumGridLayer, DrawsAtTheDeviceScaleWithTheKeyboardUnderThePlot)
{
    SpectrumGridLayer grid;
    auto s = settingsFor (400, 300);
    s.scale = 2.0f;
    s.pianoKeyboard = true;
    // Gives up 16 pixels for the keys: the plot now ends at y = 258, and the sample 12 below it
    // falls on row 540 of the doubled image.
    s.plotArea.setHeight (300.0f - 16.0f - 50.0f);
    grid.rebuild (s);

    EXPECT_EQ (grid.getImage().getWidth(), 800);
    EXPECT_EQ (grid.getImage().getHeight(), 600);
    // A white key just under the plot, at twice the size.
    const auto key = grid.getImage().getPixelAt (2 * 200, 2 * (int) (s.plotArea.getBottom() + 12.0f));
    EXPECT_GT (key.getBrightness(), 0.5f);
}
