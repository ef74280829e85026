// The about panel on its own: its layout, fonts, keys and link.

#include <gtest/gtest.h>

#include "support/UiTestHelpers.h"
#include "ui/editor/AboutPanel.h"
#include "ui/look/Typography.h"

namespace
{
using namespace orvantis::test;

// The expected rectangles follow from a 360 by 300 panel. A margin of 12 on both sides leaves 336
// for the labels, and each label starts where the one above ends: 98 + 28 = 126, then 126 + 20 =
// 146. The button is centred, (360 - 74) / 2 = 143, and ends at 288, 12 above the bottom edge.
TEST (AboutPanel, LayoutAt360x300)
{
    AboutPanel panel ("Version 1.3.8", "https://example.test");
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 360, 300));

    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] {
        { panel.getNameLabel().getBounds(), { 12, 98, 336, 28 } },
        { panel.getSubtitleLabel().getBounds(), { 12, 126, 336, 20 } },
        { panel.getVersionLabel().getBounds(), { 12, 146, 336, 18 } },
        { panel.getSeparatorBounds(), { 32, 176, 296, 1 } },
        { panel.getLink().getBounds(), { 12, 189, 336, 20 } },
        { panel.getCloseButton().getBounds(), { 143, 260, 74, 28 } },
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ (actual, expected) << actual.toString();

    EXPECT_EQ (panel.getVersionLabel().getText(), "Version 1.3.8");
    // The link shows the address without its scheme.
    EXPECT_EQ (panel.getLink().getButtonText(), "example.test");
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_TRUE (panel.getWantsKeyboardFocus());

    // Too small for everything: pieces shrink to what is left, never below zero.
    panel.setSize (40, 100);
    // The separator's inset of 32 on both sides would take 64 from a width of 40, so an unclamped
    // width would be -24.
    EXPECT_GE (panel.getSeparatorBounds().getWidth(), 0);
    EXPECT_EQ (panel.getLink().getHeight(), 0);
}

TEST (AboutPanel, EscapeAndReturnCloseOnlyWithoutModifiers)
{
    AboutPanel panel ("Version 1.3.8", {});
    int closes = 0;

    struct Case
    {
        juce::KeyPress key;
        bool consumed;
    };
    const Case cases[] {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::returnKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('a'), false },
        { juce::KeyPress (juce::KeyPress::spaceKey), false },
    };

    // Without onClose the key is still the panel's.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    // The callback is set only after the first Escape above, so that press does not count.
    panel.onClose = [&] { ++closes; };
    // The running count ties the return value to the callback: it reaches 2 after the two plain
    // keys and must stay there for the other five.
    int expectedCloses = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription().toStdString());
        EXPECT_EQ (panel.keyPressed (c.key), c.consumed);
        expectedCloses += c.consumed ? 1 : 0;
        EXPECT_EQ (closes, expectedCloses);
    }

    panel.getCloseButton().triggerClick();
    // A triggered click is delivered as a message, so the count changes only once the queue has
    // run.
    dispatchPendingMessages();
    EXPECT_EQ (closes, expectedCloses + 1);
}

TEST (AboutPanel, TextScaleAndLink)
{
    // The text scale is shared by the whole process. It is set just for the construction and put
    // back at once, so later tests see 1.0 and the checks below read what the panel took when it
    // was built.
    Typography::setTextScale (1.3f);
    AboutPanel panel ("Version 1.3.8", "https://example.test:8443");
    Typography::setTextScale (1.0f);

    EXPECT_FLOAT_EQ (panel.getNameLabel().getFont().getHeight(), 26.0f);
    EXPECT_TRUE (panel.getNameLabel().getFont().isBold());
    // Only the font grows, from 20 to 26. The label heights stay as in the unscaled layout.
    EXPECT_EQ (panel.getNameLabel().getHeight(), 28);
    EXPECT_EQ (panel.getSubtitleLabel().getHeight(), 20);

    juce::StringArray opened;
    panel.onOpenLink = [&] (const juce::String& address) { opened.add (address); };
    panel.getLink().triggerClick();
    dispatchPendingMessages();
    // The callback gets the full address, scheme and port included, not the shortened button text.
    EXPECT_EQ (opened, juce::StringArray { "https://example.test:8443" });

    AboutPanel offline ("Version 1.3.8", {});
    EXPECT_FALSE (offline.getLink().isVisible());
}
} // namespace
