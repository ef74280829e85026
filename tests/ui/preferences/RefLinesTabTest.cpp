/*
 * Checks the guide line page against a real SpectrumAnalyzer, which holds the lines while the
 * page's rows mirror them. Edits in a row go straight to the analyser, and adding or removing a
 * line changes the analyser first and then what the rows show. The page captures the lines when it
 * is built, so a test that wants particular values restored sets them beforehand. Button clicks
 * and label edits arrive as messages and need a dispatch, whereas number fields are set with
 * synchronous notification. One test swaps in the recording fake to prove that a refresh writes
 * nothing back.
 */
#include <gtest/gtest.h>

#include "support/RenderOutput.h"
#include "PreferenceFakes.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/preferences/RefLinesTab.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;

namespace
{
/** The recording settings with three lines to show, so a refresh has values to copy. */
class ThreeLineSettings : public RecordingDisplaySettings
{
public:
    using RecordingDisplaySettings::RecordingDisplaySettings;
    // Only the getters are overridden. The setters are inherited and still log, so any write
    // during a refresh becomes visible.
    int getReferenceLineCount() const override { return 3; }
    float getSlope (int i) const override { return -1.5f * (float) i; }
    float getAnchorDb (int i) const override { return -20.0f - (float) i; }
    bool isEnabled (int i) const override { return i != 1; }
    juce::Colour getColour (int) const override { return juce::Colour (0xff123456); }
    juce::String getLabel (int i) const override { return "L" + juce::String (i); }
};

class RefLinesTabTest : public SettingsFileFixture
{
protected:
    std::unique_ptr<RefLinesTab> makePage (int lines)
    {
        // The count is set before the page is built, because the constructor is where the page
        // takes its snapshot for a revert.
        analyser.setReferenceLineCount (lines);
        auto page = std::make_unique<RefLinesTab> (analyser);
        page->refreshStyle();
        // The same size that a page has inside the panel at its default dimensions.
        page->setSize (596, 464);
        return page;
    }

    // The rows are a fixed set that is shown or hidden as the count changes, so the number of
    // visible rows is the number of lines on display.
    static int visibleRows (RefLinesTab& page)
    {
        int n = 0;
        for (auto& row : page.rows)
            n += row.isVisible() ? 1 : 0;
        return n;
    }

    ScopedTheme theme { 2 };
    SpectrumAnalyzer analyser;
};
} // namespace

TEST_F (RefLinesTabTest, ZeroLinesShowOnlyTheHeadersAndAdd)
{
    auto page = makePage (0);
    EXPECT_EQ (visibleRows (*page), 0);
    EXPECT_TRUE (page->slopeHeader.isVisible());
    EXPECT_TRUE (page->addButton.isVisible());
    EXPECT_TRUE (page->addButton.isEnabled());
    ASSERT_EQ (page->getSectionBoxes().size(), 1u);
    // The content is 22 px of headers plus the 30 px button, 52 in all, and the section adds 8 px
    // of padding above and below.
    EXPECT_EQ (page->getSectionBoxes()[0], juce::Rectangle<int> (0, 0, 596, 52 + 16));
    EXPECT_EQ (page->addButton.getBounds(), juce::Rectangle<int> (8, 30, 74, 30));
}

TEST_F (RefLinesTabTest, TheSixthLineDisablesAddAndARemovalEnablesIt)
{
    auto page = makePage (4);
    EXPECT_EQ (visibleRows (*page), 4);

    // Both clicks wait in the queue and are handled by one dispatch, taking the count from 4 to
    // the limit of 6.
    page->addButton.triggerClick();
    page->addButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (analyser.getReferenceLineCount(), 6);
    EXPECT_EQ (visibleRows (*page), 6);
    EXPECT_FALSE (page->addButton.isEnabled());
    EXPECT_EQ (page->rows[5].labelEditor.getText(), "Line 6");   // the analyser's new default line
    EXPECT_TRUE (page->rows[5].toggle.getToggleState());

    page->rows[0].removeButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (analyser.getReferenceLineCount(), 5);
    EXPECT_TRUE (page->addButton.isEnabled());
    // The lines move up when the first is removed, so it is the last row that disappears, not the
    // one clicked.
    EXPECT_FALSE (page->rows[5].isVisible());
}

TEST_F (RefLinesTabTest, RemovingTheSecondOfThreeMovesTheThirdUpWithEveryField)
{
    auto page = makePage (3);
    // The third line differs from its neighbour in each field, so a field that failed to move up
    // would be noticed.
    analyser.setEnabled (2, true);
    analyser.setSlope (2, 4.5f);
    analyser.setAnchorDb (2, -12.0f);
    analyser.setColour (2, juce::Colour (0xff102030));
    analyser.setLabel (2, "Third");
    // The analyser was changed directly, without the page's knowledge, so the rows have to be
    // copied from it again.
    page->refreshRows();

    page->rows[1].removeButton.triggerClick();
    dispatchPendingMessages();

    EXPECT_EQ (visibleRows (*page), 2);
    auto& row = page->rows[1];
    EXPECT_TRUE (row.toggle.getToggleState());
    EXPECT_DOUBLE_EQ (row.slopeField.getValue(), 4.5);
    EXPECT_DOUBLE_EQ (row.anchorField.getValue(), -12.0);
    EXPECT_EQ (row.swatch.getCurrentColour(), juce::Colour (0xff102030));
    EXPECT_EQ (row.labelEditor.getText(), "Third");
    EXPECT_FALSE (page->rows[2].isVisible());
}

TEST_F (RefLinesTabTest, EditsGoStraightToTheAnalyser)
{
    auto page = makePage (2);
    auto& row = page->rows[1];

    row.toggle.triggerClick();
    dispatchPendingMessages();
    // Compares the two sides with each other, so the test does not depend on whether a new line
    // starts on or off.
    EXPECT_EQ (analyser.isEnabled (1), row.toggle.getToggleState());
    row.slopeField.setValue (-7.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (analyser.getSlope (1), -7.5f);
    row.anchorField.setValue (6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (analyser.getAnchorDb (1), 6.0f);
    // Calls the swatch's handler directly, as a chosen colour would, without opening a picker.
    row.swatch.onColourChanged (juce::Colour (0xff00ff00));
    EXPECT_EQ (analyser.getColour (1), juce::Colour (0xff00ff00));

    // The label follows each edit, without Enter.
    row.labelEditor.setText ("Air", true);
    dispatchPendingMessages();
    EXPECT_EQ (analyser.getLabel (1), "Air");
}

TEST_F (RefLinesTabTest, ResetGivesTheFourBuiltInLinesAllOff)
{
    // Starts with six lines, so the reset has to remove two as well as rewrite the other four.
    auto page = makePage (6);
    page->resetToDefaults();

    EXPECT_EQ (analyser.getReferenceLineCount(), 4);
    EXPECT_EQ (visibleRows (*page), 4);
    struct Line { const char* label; double slope; juce::uint32 colour; };
    const Line lines[] = { { "Flat", 0.0, 0xff888888 }, { "Pink", -3.0, 0xff44aa88 }, { "Beige", -4.5, 0xff8844aa },
                           { "Red", -6.0, 0xffaa4444 } };
    for (int i = 0; i < 4; ++i)
    {
        const auto& row = page->rows[(size_t) i];
        EXPECT_EQ (row.labelEditor.getText(), lines[i].label);
        // The slope passes through a float on its way to the field's double, so a small tolerance
        // is used.
        EXPECT_NEAR (row.slopeField.getValue(), lines[i].slope, 1e-6) << lines[i].label;
        EXPECT_DOUBLE_EQ (row.anchorField.getValue(), -30.0);
        EXPECT_EQ (row.swatch.getCurrentColour(), juce::Colour (lines[i].colour)) << lines[i].label;
        EXPECT_FALSE (row.toggle.getToggleState()) << lines[i].label;
        EXPECT_FALSE (analyser.isEnabled (i));
    }
    EXPECT_TRUE (page->addButton.isEnabled());
}

TEST_F (RefLinesTabTest, RevertRestoresTheCountAndEveryCapturedField)
{
    // These edits come before makePage, so they belong to the snapshot. makePage then sets the
    // same count of 2 again.
    analyser.setReferenceLineCount (2);
    analyser.setLabel (0, "Mine");
    analyser.setSlope (0, 2.0f);
    analyser.setEnabled (1, true);
    analyser.setColour (1, juce::Colour (0xff334455));
    auto page = makePage (2);

    // Adding one line and removing the first leaves the count at 2, but the old second line is now
    // first and a new one is second. A revert that restored only the count would therefore fail
    // below.
    page->addButton.triggerClick();
    page->rows[0].removeButton.triggerClick();
    dispatchPendingMessages();
    page->rows[0].labelEditor.setText ("Changed", true);
    page->rows[0].slopeField.setValue (-9.0, juce::sendNotificationSync);
    dispatchPendingMessages();

    page->revertChanges();
    EXPECT_EQ (analyser.getReferenceLineCount(), 2);
    EXPECT_EQ (analyser.getLabel (0), "Mine");
    EXPECT_FLOAT_EQ (analyser.getSlope (0), 2.0f);
    EXPECT_TRUE (analyser.isEnabled (1));
    EXPECT_EQ (analyser.getColour (1), juce::Colour (0xff334455));
    EXPECT_EQ (page->rows[0].labelEditor.getText(), "Mine");
    EXPECT_EQ (visibleRows (*page), 2);
}

TEST_F (RefLinesTabTest, RefreshingTheRowsFiresNoHandler)
{
    EventLog log;
    ThreeLineSettings settings (log);
    // Both the constructor and refreshRows copy values into the controls. If either notified, the
    // page's handlers would write them back and the log would not be empty.
    RefLinesTab page (settings);
    page.setSize (596, 464);
    page.refreshRows();
    dispatchPendingMessages();

    // The streamed front() is evaluated only when the check fails, that is, when the log has an
    // entry.
    EXPECT_TRUE (log.empty()) << log.front();
    EXPECT_EQ (page.rows[2].labelEditor.getText(), "L2");
    EXPECT_DOUBLE_EQ (page.rows[2].slopeField.getValue(), -3.0);
    EXPECT_FALSE (page.rows[1].toggle.getToggleState());
}

TEST_F (RefLinesTabTest, FieldsStandUnderTheirHeaders)
{
    auto page = makePage (3);
    const auto& row = page->rows[0];
    // The row sits inside the section's 8 px padding, hence 596 - 16 = 580 wide. The next begins
    // at 68: 30 px of row and an 8 px gap further down.
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (8, 30, 580, 30));
    EXPECT_EQ (page->rows[1].getY(), 68);
    EXPECT_EQ (row.slopeField.getX(), 60);
    EXPECT_EQ (row.anchorField.getX(), 204);
    EXPECT_EQ (row.labelEditor.getX(), 348);
    // Headers are placed in page coordinates and fields in row coordinates, so the row's x of 8 is
    // subtracted before comparing.
    EXPECT_EQ (page->slopeHeader.getX() - 8, 60);
    EXPECT_EQ (page->labelHeader.getX() - 8, 348);
    // Ends at the row's right edge, 560 + 20 = 580, and is centred in its 30 px height. The label
    // editor stops 4 px before it.
    EXPECT_EQ (row.removeButton.getBounds(), juce::Rectangle<int> (560, 5, 20, 20));
    EXPECT_EQ (row.labelEditor.getRight(), 556);
    EXPECT_EQ (row.getComponentID(), "orvantis.guidelineRow");

    page->resetToDefaults();
    // Switches on one line so that the picture shows both toggle states. No notification is sent,
    // so the analyser keeps it off.
    page->rows[1].toggle.setToggleState (true, juce::dontSendNotification);
    keepRenderedImage (paintToImage (*page), "guidelines-page.png");
}
