/*
 * Runs the system settings page against a settings file and checks three things together: the item
 * a box shows, the value in the store and the callbacks made. Consent, high DPI and renderer
 * choices go straight to the store, and the last two also have a callback that the fixture turns
 * into log lines. Consent has none, so it shows up only in the store. Cancel treats them
 * differently too: it takes consent back and leaves the other two alone.
 */
#include <gtest/gtest.h>

#include "PreferenceFakes.h"
#include "support/SettingsFileFixture.h"
#include "ui/preferences/SystemTab.h"

using namespace orvantis::test;

namespace
{
class SystemTabTest : public SettingsFileFixture
{
protected:
    std::unique_ptr<SystemTab> makePage()
    {
        // The page gets pointers to these two members, so they must stay alive and in place as
        // long as it does.
        highDpi = [this] (bool on) { log.push_back (formatEvent ("highDpi", on)); };
        renderer = [this] (bool on) { log.push_back (formatEvent ("renderer", on)); };
        return std::make_unique<SystemTab> (&highDpi, &renderer);
    }

    EventLog log;
    std::function<void (bool)> highDpi, renderer;
};
} // namespace

TEST_F (SystemTabTest, ShowsTheStoredChoices)
{
    // This platform's windows have the software engine only: it is the one renderer shown,
    // whatever is stored, and the stored value stays as it was.
    struct Case { const char* consent; const char* highDpi; const char* software; int items[3]; bool stored; };
    // items holds the expected item IDs in the order consent, high DPI, renderer. For the first
    // two, 1 is off and 2 is on; the renderer column is 2 in every row, even where the stored
    // value is off.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, { 1, 2, 2 }, false },   // the store's defaults: off, on, GPU
        { "1", "0", "1", { 2, 1, 2 }, true },
        { "0", "1", "0", { 1, 2, 2 }, false },
    };

    for (const auto& c : cases)
    {
        // The row of nulls writes nothing and has to run first, since the later rows leave their
        // keys in the file and the defaults would no longer show.
        if (c.consent != nullptr)
            writeRawSettings ({ { "analyticsConsent", c.consent }, { "highDpiSpectrum", c.highDpi }, { "softwareRenderer", c.software } });
        auto page = makePage();
        EXPECT_EQ (page->analyticsBox.getSelectedId(), c.items[0]);
        EXPECT_EQ (page->highDpiBox.getSelectedId(), c.items[1]);
        EXPECT_EQ (page->rendererBox.getSelectedId(), c.items[2]);
        ASSERT_EQ (page->rendererBox.getNumItems(), 1);
        EXPECT_EQ (page->rendererBox.getItemText (0), "Software");
        EXPECT_EQ (page->rendererBox.getText(), "Software");
        // Building the page must not write the shown engine back: the third row shows Software
        // while the store still says off.
        EXPECT_EQ (getSoftwareRenderer(), c.stored);
    }
    // Filling the boxes from the store is not a user's choice, so none of the pages built above
    // reported anything.
    EXPECT_TRUE (log.empty());
}

TEST_F (SystemTabTest, EachChoiceIsStoredAtOnceAndTheLastTwoAreReported)
{
    auto page = makePage();

    page->analyticsBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (getAnalyticsConsent());
    page->highDpiBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (getHighDpiSpectrum());

    EXPECT_EQ (log, (EventLog { "highDpi 0" }));
}

TEST_F (SystemTabTest, ResetStoresAndReportsEachDefaultOnce)
{
    // Each stored value is the opposite of its default, so the reset has something to change in
    // all three.
    writeRawSettings ({ { "analyticsConsent", "1" }, { "highDpiSpectrum", "0" }, { "softwareRenderer", "1" } });
    auto page = makePage();
    page->resetToDefaults();

    // One line per callback shows that moving the boxes during the reset does not report a second
    // time. The renderer is reported as off although its box still shows Software.
    EXPECT_EQ (log, (EventLog { "highDpi 1", "renderer 0" }));
    EXPECT_EQ (rawValue ("analyticsConsent"), juce::var ("0"));
    EXPECT_EQ (rawValue ("highDpiSpectrum"), juce::var ("1"));
    EXPECT_EQ (rawValue ("softwareRenderer"), juce::var ("0"));
    EXPECT_EQ (page->analyticsBox.getSelectedId(), 1);
    EXPECT_EQ (page->highDpiBox.getSelectedId(), 2);
    EXPECT_EQ (page->rendererBox.getSelectedId(), 2);  // the one engine there is
}

TEST_F (SystemTabTest, CancelTakesBackConsentButKeepsTheMachineChoices)
{
    auto page = makePage();
    page->analyticsBox.setSelectedId (2, juce::sendNotificationSync);
    page->highDpiBox.setSelectedId (1, juce::sendNotificationSync);
    // Stored directly, because a box with a single item offers no other choice to select.
    setSoftwareRenderer (true);
    log.clear();

    page->revertChanges();

    EXPECT_FALSE (getAnalyticsConsent());
    EXPECT_EQ (page->analyticsBox.getSelectedId(), 1);
    EXPECT_FALSE (getHighDpiSpectrum());
    EXPECT_TRUE (getSoftwareRenderer());
    // The two machine choices are left as they are, so there is nothing to report.
    EXPECT_TRUE (log.empty());
}

TEST_F (SystemTabTest, RowsStackInOneSectionWithScaledLabels)
{
    auto page = makePage();
    page->setBounds (0, 0, 596, 464);
    ASSERT_EQ (page->getSectionBoxes().size(), 1u);
    // Three rows: 8 + 3 * 30 + 2 * 4 + 8 = 114.
    EXPECT_EQ (page->getSectionBoxes().front(), juce::Rectangle<int> (0, 0, 596, 114));
    EXPECT_EQ (page->analyticsBox.getBounds(), juce::Rectangle<int> (128, 8, 460, 30));
    EXPECT_EQ (page->highDpiBox.getBounds(), juce::Rectangle<int> (128, 42, 460, 30));
    EXPECT_EQ (page->rendererBox.getBounds(), juce::Rectangle<int> (128, 76, 460, 30));
}
