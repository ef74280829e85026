#include <gtest/gtest.h>

#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/preferences/ColourSwatch.h"

using namespace orvantis::test;

namespace
{
/** A content root as the editor has one, with a swatch in a row somewhere inside it. */
class ColourSwatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.setComponentID (SkinBackground::contentRootId);
        root.setBounds (0, 0, 800, 600);
        root.addAndMakeVisible (row);
        row.setBounds (100, 200, 400, 30);
        swatch = std::make_unique<ColourSwatch>();
        row.addAndMakeVisible (*swatch);
        swatch->setBounds (120, 0, 280, 30);
        swatch->onColourChanged = [this] (juce::Colour c) { picked.push_back (c); };
    }

    void TearDown() override
    {
        // The call-out boxes are modal and delete themselves once dismissed.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        dispatchPendingMessages();
    }

    juce::CallOutBox* openBox() const
    {
        for (auto* child : root.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;
        return nullptr;
    }

    juce::Component root, row;
    std::unique_ptr<ColourSwatch> swatch;
    std::vector<juce::Colour> picked;
};
} // namespace

TEST_F (ColourSwatchTest, PaintsTheColourInsideARoundedOutline)
{
    ScopedTheme theme (0);
    swatch->setCurrentColour (juce::Colour (0xffd03020));
    const auto image = paintToImage (*swatch);

    EXPECT_EQ (image.getPixelAt (140, 15), juce::Colour (0xffd03020));
    // The light outline lies on the chip's edge, one pixel in from the component's; the corners
    // are rounded off.
    EXPECT_GT (image.getPixelAt (140, 1).getGreen(), 0x30 + 40);
    EXPECT_GT (image.getPixelAt (1, 15).getGreen(), 0x30 + 40);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (picked.empty());                          // setting the colour reports nothing
}

TEST_F (ColourSwatchTest, APressOpensThePickerInTheContentRootPointingAtTheSwatch)
{
    swatch->setCurrentColour (juce::Colour (0xff4488cc));
    swatch->mouseDown (makeMouseEvent (*swatch, 10, 10));

    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    auto* selector = swatch->getOpenSelector();
    ASSERT_NE (selector, nullptr);
    EXPECT_TRUE (box->isParentOf (selector));
    EXPECT_EQ (selector->getWidth(), ColourSwatch::pickerWidth);
    EXPECT_EQ (selector->getHeight(), ColourSwatch::pickerHeight);
    EXPECT_EQ (selector->getCurrentColour(), juce::Colour (0xff4488cc));

    // The box stands inside the root beside the swatch (at 220 .. 500, 200 .. 230 in the root),
    // its arrow touching the swatch's bounds without covering them.
    const auto boxBounds = box->getBounds();
    const juce::Rectangle<int> swatchInRoot (220, 200, 280, 30);
    EXPECT_TRUE (root.getLocalBounds().contains (boxBounds)) << boxBounds.toString();
    EXPECT_FALSE (boxBounds.intersects (swatchInRoot.reduced (8))) << boxBounds.toString();
    EXPECT_TRUE (boxBounds.expanded (2).intersects (swatchInRoot)) << boxBounds.toString();
    EXPECT_TRUE (picked.empty());
}

TEST_F (ColourSwatchTest, ThePickersChangesArriveOpaqueAndRepaintTheChip)
{
    swatch->mouseDown (makeMouseEvent (*swatch, 10, 10));
    auto* selector = swatch->getOpenSelector();
    ASSERT_NE (selector, nullptr);

    // The picker broadcasts asynchronously: several drag steps arrive as one change.
    selector->setCurrentColour (juce::Colour (0xff102030));
    selector->setCurrentColour (juce::Colour (0xff405060));
    dispatchPendingMessages();
    ASSERT_EQ (picked.size(), 1u);
    EXPECT_EQ (picked[0], juce::Colour (0xff405060));
    EXPECT_EQ (swatch->getCurrentColour(), juce::Colour (0xff405060));

    // A selector that does show alpha still gives an opaque colour.
    juce::ColourSelector withAlpha;
    withAlpha.setCurrentColour (juce::Colour (0x80123456), juce::dontSendNotification);
    swatch->changeListenerCallback (&withAlpha);
    ASSERT_EQ (picked.size(), 2u);
    EXPECT_EQ (picked[1], juce::Colour (0xff123456));

    // Only selectors count as pickers.
    juce::ChangeBroadcaster other;
    swatch->changeListenerCallback (&other);
    EXPECT_EQ (picked.size(), 2u);
}

TEST_F (ColourSwatchTest, ASwatchDestroyedWithItsPickerOpenHearsNothingLater)
{
    int reports = 0;
    swatch->onColourChanged = [&reports] (juce::Colour) { ++reports; };
    swatch->mouseDown (makeMouseEvent (*swatch, 10, 10));
    juce::Component::SafePointer<juce::ColourSelector> selector (swatch->getOpenSelector());
    ASSERT_NE (selector, nullptr);

    // The change is queued, then the settings panel (and the swatch with it) goes.
    selector->setCurrentColour (juce::Colour (0xff00ff00));
    swatch.reset();
    dispatchPendingMessages();

    ASSERT_NE (selector, nullptr);   // the call-out box outlives the swatch
    selector->setCurrentColour (juce::Colour (0xffff0000));
    dispatchPendingMessages();
    EXPECT_EQ (reports, 0);
}

TEST_F (ColourSwatchTest, OpeningAgainStopsListeningToTheFormerPicker)
{
    swatch->mouseDown (makeMouseEvent (*swatch, 10, 10));
    juce::Component::SafePointer<juce::ColourSelector> first (swatch->getOpenSelector());
    swatch->mouseDown (makeMouseEvent (*swatch, 10, 10));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (swatch->getOpenSelector(), first.getComponent());

    first->setCurrentColour (juce::Colour (0xff0000ff));
    dispatchPendingMessages();
    EXPECT_TRUE (picked.empty());
}
