/*
 * Checks how a pill button paints its background, caption and icon when on, off, hovered or
 * disabled, and how wide it asks to be. Each test sets the state, paints the button into an image
 * and then samples the fill near the left edge or counts pixels close to a caption colour.
 * Expected colours come from the current palette and the accent, so the fixture fixes the theme
 * first. The layout test changes the process-wide text scale and puts it back to 1.
 */
#include <gtest/gtest.h>

#include "support/UiTestHelpers.h"
#include "support/ScopedTheme.h"
#include "ui/look/PillButton.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

using orvantis::test::countPixelsNear;
using orvantis::test::paintToImage;

namespace
{
const juce::Colour accent (0xff3dcc6e);

struct DarkPill : ::testing::Test
{
    // Declared before the pill, so the theme is in place when the pill is constructed and outlives
    // it.
    orvantis::test::ScopedTheme dark { 0 };

    void SetUp() override
    {
        pill.setBounds (0, 0, 100, 24);
        pill.setVisible (true);
    }

    /** A pixel inside the pill, left of any caption. */
    static juce::Colour fillPixel (const juce::Image& image) { return image.getPixelAt (4, 12); }

    PillButton pill { "CAL", accent, 14.0f };
};

bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return orvantis::test::coloursNear (a, b, tolerance);
}
} // namespace

TEST_F (DarkPill, OnPillIsTintedWithBrightCaption)
{
    pill.setToggleState (true, juce::dontSendNotification);
    const auto image = paintToImage (pill);

    // The tint is the accent at alpha 0x2e, about 18 per cent, with nothing painted beneath it.
    EXPECT_TRUE (near (fillPixel (image), juce::Colour (0x2e3dcc6e))) << fillPixel (image).toDisplayString (true);
    EXPECT_GT (countPixelsNear (image, juce::Colour (0xffffffff), 8), 10) << "caption in textBright";
    EXPECT_EQ (countPixelsNear (image, accent, 8), 0);
}

TEST_F (DarkPill, OffPillUsesControlFillAndAccentCaption)
{
    const auto image = paintToImage (pill);
    EXPECT_TRUE (near (fillPixel (image), currentPalette.controlFill)) << fillPixel (image).toDisplayString (true);
    EXPECT_GT (countPixelsNear (image, accent, 8), 10);
}

TEST_F (DarkPill, HoverGradientRunsFromBrighterToDarker)
{
    pill.setState (juce::Button::buttonOver);
    const auto image = paintToImage (pill);
    // Hover first brightens the control fill by 0.1, then shades it from top to bottom. Rows 1 and
    // 22 of 24 lie just inside the gradient's ends, so they match the end colours only within a
    // wider tolerance.
    const auto c = currentPalette.controlFill.brighter (0.1f);

    EXPECT_TRUE (near (image.getPixelAt (4, 1), c.brighter (0.06f), 6)) << image.getPixelAt (4, 1).toDisplayString (true);
    EXPECT_TRUE (near (image.getPixelAt (4, 22), c.darker (0.14f), 6)) << image.getPixelAt (4, 22).toDisplayString (true);
}

TEST_F (DarkPill, DisabledPillDrawsNoBackground)
{
    const auto dimAccent = accent.withAlpha ((juce::uint8) 0x4c);

    pill.setEnabled (false);
    auto off = paintToImage (pill);
    EXPECT_EQ (fillPixel (off).getAlpha(), 0);
    EXPECT_GT (countPixelsNear (off, dimAccent, 8), 10) << "caption in the accent at 0x4c while off";

    pill.setToggleState (true, juce::dontSendNotification);
    auto on = paintToImage (pill);
    EXPECT_EQ (fillPixel (on).getAlpha(), 0);
    EXPECT_GT (countPixelsNear (on, currentPalette.textBright, 8), 10) << "caption in textBright while on";

    // The child's own enabled flag stays true; isEnabled also asks the parents, and painting has
    // to follow that answer.
    juce::Component parent;
    parent.setEnabled (false);
    PillButton child ("X", accent, 14.0f);
    child.setBounds (0, 0, 40, 24);
    parent.addAndMakeVisible (child);
    EXPECT_EQ (paintToImage (child).getPixelAt (4, 12).getAlpha(), 0) << "a disabled parent disables the pill";
}

TEST_F (DarkPill, IconTakesTheAccentAndFollowsItsChanges)
{
    pill.setSize (24, 24);
    pill.setIcon (orvantis::test::blackSquareSvg);
    EXPECT_EQ (pill.getIdealWidth(), 24);

    auto image = paintToImage (pill);
    EXPECT_EQ (image.getPixelAt (12, 12), accent);
    // The height of 24 less 16 leaves 8, so 64 pixels. A tolerance of 0 also requires the icon's
    // edges to fall on whole pixels.
    EXPECT_EQ (countPixelsNear (image, accent, 0), 8 * 8) << "an (h - 16) square icon";

    // The accent is a plain public field, so no setter runs; the new colour has to be noticed when
    // painting.
    pill.accentColour = juce::Colour (0xffd04040);
    image = paintToImage (pill);
    EXPECT_EQ (image.getPixelAt (12, 12), pill.accentColour) << "re-tinted from the previous accent";

    pill.setEnabled (false);
    pill.setToggleState (true, juce::dontSendNotification);
    image = paintToImage (pill);
    // Unlike the caption, the icon keeps the dimmed accent when disabled, even while on.
    EXPECT_TRUE (near (image.getPixelAt (12, 12), pill.accentColour.withAlpha ((juce::uint8) 0x4c)));

    pill.setIcon ("<not svg");
    EXPECT_EQ (pill.getIdealWidth(), 24) << "unparsable text keeps the icon";
}

TEST (PillButtonLayout, CaptionWidthGrowsWithTextScale)
{
    PillButton pill ("SNAPSHOT", accent, 14.0f);
    pill.setSize (100, 24);

    Typography::setTextScale (1.0f);
    const auto normal = pill.getIdealWidth();
    Typography::setTextScale (1.3f);
    const auto large = pill.getIdealWidth();
    Typography::setTextScale (1.0f);

    // This is a loose lower bound of 16 px padding plus 5 px for each of 8 letters, 56 in all, so
    // it does not depend on exact font metrics.
    EXPECT_GT (normal, 16 + 8 * 5) << "eight bold 14 px characters and padding";
    EXPECT_GT (large, normal + 8);
}
