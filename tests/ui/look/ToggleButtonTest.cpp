/*
 * Drives ToggleButton with made-up mouse events and reads the result from callback counters,
 * toggle state, recorded repaints and painted pixels. The FooterToggle fixture sets up the button
 * with an icon zone and its own click handling, and the plain tests leave those at their defaults
 * to show that clicks then go through JUCE alone. Pixel checks compare with the current palette,
 * so the Dark theme has to be in force while they paint.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/RepaintRecorder.h"
#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/ToggleButton.h"

using orvantis::test::clickAt;
using orvantis::test::countPixelsNear;
using orvantis::test::makeMouseEvent;
using orvantis::test::paintToImage;

namespace
{
// Serves both as the button's colour and as the pixel value the tests search for.
const juce::Colour accent (0xff3dcc6e);

/** A footer-style toggle: icon zone, custom clicks, counting callbacks. */
struct FooterToggle : ::testing::Test
{
    // Declared ahead of the button, so the theme is set before the button is built and put back
    // after it is destroyed.
    orvantis::test::ScopedTheme dark { 0 };

    void SetUp() override
    {
        button.setBounds (0, 0, 90, 28);
        button.setVisible (true);
        button.setIcon (orvantis::test::blackSquareSvg, 10.0f);
        button.iconZoneEnabled = true;
        button.customClickHandling = true;
        // Stops JUCE from flipping the state by itself, so a changed toggle state in these tests
        // comes from the button's own handling.
        button.setClickingTogglesState (false);
        button.onTextClick = [this] { ++clicks; };
        button.onIconClick = [this] { ++iconClicks; };
        button.onModifiedClick = [this] { ++modifiedClicks; };
        button.onClick = [this] { ++juceClicks; };
    }

    ToggleButton button { "MID", accent, 14.0f };
    int clicks = 0, iconClicks = 0, modifiedClicks = 0, juceClicks = 0;
};
} // namespace

TEST_F (FooterToggle, IconZoneBoundaryAndModifiers)
{
    // The presses at 25 and 26 below straddle this exact edge. With another width they would test
    // nothing useful, so the test stops.
    ASSERT_EQ (button.getIconZoneWidth(), 26);

    struct Case
    {
        float x;
        juce::ModifierKeys mods;
        // Expected counts after a single press, with the counters starting from zero.
        int clicks, iconClicks, modifiedClicks;
        bool toggled;
    };

    // The zone takes x below 26, so 25 is an icon press and 26 a text press. Shift and alt turn a
    // press in either zone into a modified click, while ctrl still counts as a plain one. A text
    // click is the one kind that toggles the button.
    const Case cases[] = {
        { 25.0f, {}, 0, 1, 0, false },
        { 26.0f, {}, 1, 0, 0, true },
        { 25.0f, juce::ModifierKeys::shiftModifier, 0, 0, 1, false },
        { 26.0f, juce::ModifierKeys::shiftModifier, 0, 0, 1, false },
        { 60.0f, juce::ModifierKeys::altModifier, 0, 0, 1, false },
        { 60.0f, juce::ModifierKeys::ctrlModifier, 1, 0, 0, true },
    };

    for (const auto& c : cases)
    {
        clicks = iconClicks = modifiedClicks = 0;
        // Sent without notification, so the reset itself can't reach a callback and disturb the
        // counters.
        button.setToggleState (false, juce::dontSendNotification);
        clickAt (button, c.x, 14.0f, c.mods);

        SCOPED_TRACE ("press at x = " + std::to_string (c.x) + ", modifier flags " + std::to_string (c.mods.getRawFlags()));
        EXPECT_EQ (clicks, c.clicks);
        EXPECT_EQ (iconClicks, c.iconClicks);
        EXPECT_EQ (modifiedClicks, c.modifiedClicks);
        EXPECT_EQ (button.getToggleState(), c.toggled);
    }
}

TEST_F (FooterToggle, AutomaticIconSizeWidensTheZoneButDrawsTheIconFromTheInnerHeight)
{
    button.setIcon (orvantis::test::blackSquareSvg, 0.0f);
    // At size 10 the zone was 26, which leaves 16 px around the icon. A zone of 36 therefore
    // allows for a 20 px icon, while the drawn icon is measured below at about 19 px.
    EXPECT_EQ (button.getIconZoneWidth(), 36);

    // An active button paints its icon in the accent colour, which the scan below looks for.
    button.active = true;
    const auto image = paintToImage (button);

    // The icon's pixels: exactly the accent (the square is opaque black in the SVG).
    juce::Rectangle<int> found;
    // Builds the bounding box of the accent pixels. It stops at x = 36, the edge of the zone, so a
    // caption in the same colour can't widen the box.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < 36; ++x)
            if (image.getPixelAt (x, y) == accent)
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

    // One pixel of slack, because a partly covered edge pixel is blended and no longer equals the
    // accent.
    EXPECT_NEAR (found.getWidth(), 19, 1);
    EXPECT_NEAR (found.getHeight(), 19, 1);
    EXPECT_NEAR (found.getX(), 8, 1);
}

// The hover part is 0 over the icon zone, 1 over the text and -1 when the pointer is elsewhere.
TEST_F (FooterToggle, HoverPartRepaintsOnlyWhenItChanges)
{
    auto& recorder = orvantis::test::RepaintRecorder::installOn (button);

    button.mouseEnter (makeMouseEvent (button, 5.0f, 10.0f));
    EXPECT_EQ (button.getHoverPart(), 0);
    // Drops whatever the entry repainted, so the next count belongs to the moves alone.
    recorder.clear();

    button.mouseMove (makeMouseEvent (button, 20.0f, 10.0f));
    button.mouseMove (makeMouseEvent (button, 25.0f, 10.0f));
    EXPECT_EQ (recorder.total(), 0) << "moving within the icon zone";

    button.mouseMove (makeMouseEvent (button, 26.0f, 10.0f));
    EXPECT_EQ (button.getHoverPart(), 1);
    // Exactly one repaint: crossing from 25 to 26 changes the part once.
    EXPECT_EQ (recorder.total(), 1);

    recorder.clear();
    button.mouseExit (makeMouseEvent (button, 95.0f, 10.0f));
    EXPECT_EQ (button.getHoverPart(), -1);
    // At least one, where the crossing above asks for exactly one: what matters here is that the
    // highlight doesn't stay on screen.
    EXPECT_GE (recorder.total(), 1);

    recorder.clear();
    button.mouseExit (makeMouseEvent (button, 95.0f, 10.0f));
    EXPECT_EQ (recorder.total(), 0) << "a second exit changes nothing";
}

// With custom handling left off, JUCE flips the state and calls onClick, and the button's own
// three callbacks stay silent whatever the modifier.
TEST (ToggleButtonPlain, ClickTogglesThroughJuceAndSkipsOwnCallbacks)
{
    ToggleButton button ("STEREO", accent, 14.0f);
    button.setBounds (0, 0, 80, 28);
    button.setVisible (true);

    int own = 0, juceClicks = 0;
    button.onTextClick = [&own] { ++own; };
    button.onIconClick = [&own] { ++own; };
    button.onModifiedClick = [&own] { ++own; };
    button.onClick = [&juceClicks] { ++juceClicks; };

    clickAt (button, 40.0f, 14.0f);
    EXPECT_TRUE (button.getToggleState());
    clickAt (button, 40.0f, 14.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE (button.getToggleState()) << "shift makes no difference without custom handling";

    EXPECT_EQ (own, 0);
    EXPECT_EQ (juceClicks, 2);
}

TEST_F (FooterToggle, ContentColoursFollowStateHoverAndEnablement)
{
    // The left edge is at 8 and the top at (28 - 10) / 2 = 9.
    const auto iconArea = juce::Rectangle<int> (8, 9, 10, 10);  // the 10 px icon, centred in 28 px

    struct Case
    {
        const char* name;
        bool active, enabled, hovered;
        juce::Colour expected;
    };

    // Being disabled wins over being on: both disabled rows expect the same dimmed text colour at
    // alpha 0x4c, about 30 percent.
    const Case cases[] = {
        { "on", true, true, false, accent },
        { "off", false, true, false, currentPalette.textDim },
        { "off, hovered", false, true, true, currentPalette.controlAccent },
        { "on, disabled", true, false, false, currentPalette.textDim.withAlpha ((juce::uint8) 0x4c) },
        { "off, disabled", false, false, false, currentPalette.textDim.withAlpha ((juce::uint8) 0x4c) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.active = c.active;
        button.setEnabled (c.enabled);
        // Fakes the hover without a pointer. It has to follow setEnabled, because a change of
        // enablement makes JUCE work out the button state afresh and would undo it.
        button.setState (c.hovered ? juce::Button::buttonOver : juce::Button::buttonNormal);
        const auto image = paintToImage (button);
        // Trimming 2 px from each side leaves 6 x 6 = 36 pixels clear of the blended edges, of
        // which 30 must be near the expected colour.
        EXPECT_GE (countPixelsNear (image, c.expected, 24, iconArea.reduced (2)), 30)
            << "icon pixel " << image.getPixelAt (13, 14).toDisplayString (true);
    }
}

TEST (ToggleButtonLayout, IdealWidthAddsTheZoneDividerSlots)
{
    // The same caption on each, so its width cancels out in the differences and the test doesn't
    // depend on the font.
    ToggleButton withZone ("X", accent, 14.0f), withoutZone ("X", accent, 14.0f), captionOnly ("X", accent, 14.0f);
    for (auto* b : { &withZone, &withoutZone, &captionOnly })
        b->setSize (80, 28);

    withZone.setIcon (orvantis::test::blackSquareSvg, 10.0f);
    withZone.iconZoneEnabled = true;
    withoutZone.setIcon (orvantis::test::blackSquareSvg, 10.0f);

    EXPECT_EQ (withZone.getIdealWidth() - withoutZone.getIdealWidth(), 9);
    // The sum is 18 px: the icon's 10 and three gaps of 8, less the 16 that a button with a
    // caption alone already counts.
    EXPECT_EQ (withoutZone.getIdealWidth() - captionOnly.getIdealWidth(), 10 + 8 + 8 + 8 - 16);

    ToggleButton glyph ("FS", accent, 12.0f);
    glyph.setSize (80, 22);
    glyph.setIconOnly (orvantis::test::blackSquareSvg);
    // An icon-only button ignores its caption and asks for a square: 22 wide at a height of 22.
    EXPECT_EQ (glyph.getIdealWidth(), 22);
}

TEST (ToggleButtonIcons, UnparsableSvgKeepsTheIconAndInactiveIconShowsWhileOff)
{
    orvantis::test::ScopedTheme dark (0);
    // Two corner dots: the same 10 x 10 extent as the square, a tenth of its ink.
    const juce::String dotsSvg (R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                                R"(<rect x="0" y="0" width="2" height="2" fill="#000000"/>)"
                                R"(<rect x="8" y="8" width="2" height="2" fill="#000000"/></svg>)");
    ToggleButton button ("REF", accent, 14.0f);
    button.setBounds (0, 0, 90, 28);
    button.setIcon (orvantis::test::blackSquareSvg, 10.0f);
    // Text that can't be parsed must leave the earlier icon in place.
    button.setIcon ("not svg <", 10.0f);
    button.setInactiveIcon (dotsSvg);

    const auto iconArea = juce::Rectangle<int> (8, 9, 10, 10);
    const auto offImage = paintToImage (button);
    // The two dots cover 2 * 2 * 2 = 8 pixels against the square's 100, so fewer than 20 matches
    // means the dots were drawn and not the square.
    EXPECT_LT (countPixelsNear (offImage, currentPalette.textDim, 24, iconArea), 20) << "the sparse inactive icon";

    button.setToggleState (true, juce::dontSendNotification);
    const auto onImage = paintToImage (button);
    EXPECT_GE (countPixelsNear (onImage, accent, 24, iconArea), 60) << "the full square icon survived the bad text";

    // With the inactive icon cleared, the off state goes back to the main icon, in the dim colour.
    button.setInactiveIcon ({});
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_GE (countPixelsNear (paintToImage (button), currentPalette.textDim, 24, iconArea), 60);
}
