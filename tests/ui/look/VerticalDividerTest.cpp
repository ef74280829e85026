/*
 * Paints a VerticalDivider at several sizes into images and finds its line by exact outline
 * colour. The pixel count and the two end points together fix the line's thickness, position and
 * insets. The Dark theme is held throughout, since the expected colour comes from the current
 * palette.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/VerticalDivider.h"

using orvantis::test::countPixelsNear;
using orvantis::test::paintToImage;

TEST (VerticalDividerPaint, LineSpansTheHeightMinusInsets)
{
    orvantis::test::ScopedTheme dark (0);
    VerticalDivider divider;
    // Start as true, so the false results must come from the divider.
    bool clicksSelf = true, clicksChildren = true;
    divider.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_FALSE (clicksChildren);

    struct Case
    {
        int width, height, expectedX, expectedTop, expectedBottom;
    };

    // The line stands at half the width, rounded down (13 / 2 = 6), and runs from 8 to the height
    // less 8: 40 gives 8 to 32.
    const Case cases[] = { { 12, 40, 6, 8, 32 }, { 13, 40, 6, 8, 32 }, { 20, 30, 10, 8, 22 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.width) + " x " + std::to_string (c.height));
        divider.setSize (c.width, c.height);
        juce::Image image (juce::Image::ARGB, 16, c.height, true);
        {
            juce::Graphics g (image);
            divider.paintEntireComponent (g, false);
        }
        const auto line = countPixelsNear (image, currentPalette.outline, 0);
        // A count equal to the length, 24 for a height of 40, also proves that the line is one
        // pixel thick.
        EXPECT_EQ (line, c.expectedBottom - c.expectedTop);
        EXPECT_EQ (image.getPixelAt (c.expectedX, c.expectedTop), currentPalette.outline);
        EXPECT_EQ (image.getPixelAt (c.expectedX, c.expectedBottom - 1), currentPalette.outline);
        EXPECT_EQ (image.getPixelAt (c.expectedX, c.expectedBottom).getAlpha(), 0);
    }

    // Two insets of 8 use up the whole height of 16.
    divider.setSize (12, 16);
    EXPECT_EQ (countPixelsNear (paintToImage (divider), currentPalette.outline, 40), 0) << "16 px or less draws nothing";
}
