/*
 * Checks the base that the preference pages share: cutting section boxes from a page area, laying
 * out label and control rows, painting the boxes and colouring combo boxes. The two layout helpers
 * consume the rectangle they are given from the top, so a page stacks sections or rows by passing
 * the same area again. The tables therefore check what remains as well as what was placed,
 * including areas too small for the request. Text scale and theme are global and are set by scoped
 * helpers.
 */
#include <gtest/gtest.h>

#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/Typography.h"
#include "ui/preferences/PreferenceTab.h"

using namespace orvantis::test;
using Rect = juce::Rectangle<int>;

namespace
{
/** A page whose boxes are given by the test. */
struct BoxedPage : PreferenceTab
{
    void addBox (Rect r) { addSectionRect (r); }
};

struct ScopedTextScale
{
    // The destructor sets 1.0 and does not restore an earlier value, so these scopes should not be
    // nested.
    explicit ScopedTextScale (float scale) { Typography::setTextScale (scale); }
    ~ScopedTextScale() { Typography::setTextScale (1.0f); }
};
} // namespace

TEST (PreferenceTab, AddSectionTakesContentPlusPaddingAndReturnsTheInside)
{
    struct Case { Rect area; int contentHeight; Rect box, inside, areaLeft; };
    // A box is its content plus 8 px of padding on each side: 98 + 16 = 114. In the second case
    // only 50 px are left, so the box takes 50 and its inside shrinks to 34. In the third the
    // inside collapses to zero, not to a negative size.
    const Case cases[] = {
        { { 0, 0, 600, 400 }, 98, { 0, 0, 600, 114 }, { 8, 8, 584, 98 }, { 0, 114, 600, 286 } },
        { { 10, 20, 300, 50 }, 98, { 10, 20, 300, 50 }, { 18, 28, 284, 34 }, { 10, 70, 300, 0 } },   // short: all that is left
        { { 0, 0, 12, 10 }, 98, { 0, 0, 12, 10 }, { 8, 8, 0, 0 }, { 0, 10, 12, 0 } },              // smaller than the padding
    };

    for (const auto& c : cases)
    {
        PreferenceTab page;
        auto area = c.area;
        const auto inside = page.addSection (area, c.contentHeight);
        SCOPED_TRACE (c.area.toString().toStdString());
        EXPECT_EQ (inside, c.inside);
        EXPECT_EQ (area, c.areaLeft);
        // An assertion, because front() on an empty list would be undefined.
        ASSERT_EQ (page.getSectionBoxes().size(), 1u);
        EXPECT_EQ (page.getSectionBoxes().front(), c.box);
    }

    PreferenceTab page;
    // Takes an explicit rectangle and consumes no area; only the padding is applied, 100 - 16 = 84
    // by 50 - 16 = 34.
    EXPECT_EQ (page.addSectionRect ({ 4, 6, 100, 50 }), Rect (12, 14, 84, 34));
    EXPECT_EQ (page.getSectionBoxes().front(), Rect (4, 6, 100, 50));
}

TEST (PreferenceTab, LayoutRowScalesTheLabelRoundingHalvesToEven)
{
    struct Case { float textScale; int rowWidth, areaHeight, labelWidth, rowHeight; };
    // The label's base width of 110 grows with the text scale, for example 110 * 1.3 = 143, but
    // the row height stays at 30.
    const Case cases[] = {
        { 1.0f, 400, 100, 110, 30 },
        { 1.15f, 400, 100, 126, 30 },   // 126.5 rounds to even
        { 1.3f, 400, 100, 143, 30 },
        { 1.3f, 100, 100, 100, 30 },    // never wider than the row
        { 1.0f, 400, 12, 110, 12 },     // a row shorter than 30 when less is left
    };

    for (const auto& c : cases)
    {
        ScopedTextScale scale (c.textScale);
        juce::Label label;
        juce::ComboBox control;
        Rect area (5, 7, c.rowWidth, c.areaHeight);
        PreferenceTab::layoutRow (area, label, control, 110);

        SCOPED_TRACE (testing::Message() << "scale " << c.textScale << " width " << c.rowWidth);
        EXPECT_EQ (label.getBounds(), Rect (5, 7, c.labelWidth, c.rowHeight));
        // The control gets whatever the label leaves: 400 - 126 = 274 px at scale 1.15, and no
        // width at all when the label fills a 100 px row.
        EXPECT_EQ (control.getBounds(), Rect (5 + c.labelWidth, 7, c.rowWidth - c.labelWidth, c.rowHeight));
        EXPECT_EQ (area, Rect (5, 7 + c.rowHeight, c.rowWidth, c.areaHeight - c.rowHeight));
    }
}

TEST (PreferenceTab, PaintsEachBoxTranslucentWithAnOutlineAndSkipsEmptyOnes)
{
    ScopedTheme theme (0);
    BoxedPage page;
    page.setSize (200, 100);
    page.addBox ({ 100, 10, 60, 60 });
    page.addBox ({ 20, 10, 0, 60 });    // no width
    page.addBox ({ 30, 80, 60, 0 });    // no height

    const auto image = paintToImage (page);
    const auto outline = currentPalette.outline;

    // The page has no background of its own, so the fill keeps its alpha of 0x38. Premultiplied
    // storage loses precision at such a low alpha, hence the wider tolerance of 8.
    EXPECT_TRUE (coloursNear (image.getPixelAt (130, 40), outline.withAlpha ((juce::uint8) 0x38), 8));
    EXPECT_TRUE (coloursNear (image.getPixelAt (130, 10), outline, 40));   // the top edge line
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 40), outline, 40));   // the left edge line
    EXPECT_EQ (image.getPixelAt (99, 40).getAlpha(), 0);                     // nothing outside

    // Both empty boxes start in the left 100 columns, so a stray outline from either would leave a
    // pixel there that is not fully transparent.
    EXPECT_EQ (countPixelsNear (image, juce::Colour (0x00000000), 0, { 0, 0, 100, 100 }), 100 * 100);
}

TEST (PreferenceTab, StyleComboBoxSetsTextArrowBackgroundAndClearsTheOutline)
{
    juce::ComboBox box;
    // Starts from a visible colour, so the last check proves that the outline was cleared and not
    // merely left unset.
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    styleComboBox (box, juce::Colour (0xff112233), juce::Colour (0xff445566));

    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xff112233));
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xff112233));
    EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff445566));
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId).getARGB(), 0u);
}
