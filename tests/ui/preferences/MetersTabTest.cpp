/*
 * Drives the MetersTab page through its sliders, boxes and toggles, and compares three results:
 * the callbacks recorded in the log, the text in the settings file and the values the controls
 * show. Each test prepares the file first, because the page reads it while being built, and then
 * makes changes with synchronous notifications. Cases without stored keys run on the page's
 * defaults: scale -15 to 2, target -7, no reset on play, goniometer mode 0 and unit -1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PreferenceFakes.h"
#include "support/QuietXErrors.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/preferences/MetersTab.h"

using namespace orvantis::test;

namespace
{
class MetersTabTest : public SettingsFileFixture
{
protected:
    std::unique_ptr<MetersTab> makePage()
    {
        // Each callback is reduced to one line of text, with numbers spelled alike, so that a
        // whole sequence can be compared at once, such as "lufsScale -15 2".
        scale = [this] (float lo, float hi) { log.push_back (formatEvent ("lufsScale", lo) + " " + juce::String (hi).toStdString()); };
        target = [this] (float t) { log.push_back (formatEvent ("lufsTarget", t)); };
        resetOnPlay = [this] (bool on) { log.push_back (formatEvent ("resetOnPlay", on)); };
        goniometer = [this] (GoniometerMode m) { log.push_back (formatEvent ("goniometer", (float) m)); };
        unit = [this] (int u) { log.push_back (formatEvent ("unit", (float) u)); };
        // The page receives addresses, so these members must stay alive as long as it does.
        auto page = std::make_unique<MetersTab> (&scale, &target, &resetOnPlay, &goniometer, &unit);
        page->setBounds (0, 0, 596, 464);
        return page;
    }

    /** A settings file with every key of the page. */
    void writeOpeningValues()
    {
        // Every value differs from its default, so both a reset and a return to the opening values
        // can be seen.
        writeRawSettings ({ { "lufsScaleMin", "-30" }, { "lufsScaleMax", "0" }, { "lufsTarget", "-14" },
                            { "lufsResetOnPlay", "1" }, { "goniometerMode", "1" }, { "lufsStartupUnit", "2" } });
    }

    /** The stored number of a key as written on disk; NaN when the key is absent. */
    static double stored (const juce::String& key)
    {
        const auto raw = rawValue (key);
        // NaN equals nothing, so a missing key fails an equality check and cannot pass for a
        // stored 0.
        return raw.isVoid() ? std::nan ("") : raw.toString().getDoubleValue();
    }

    EventLog log;
    MetersTab::ScaleCallback scale;
    MetersTab::TargetCallback target;
    MetersTab::FlagCallback resetOnPlay;
    MetersTab::GoniometerCallback goniometer;
    MetersTab::UnitCallback unit;
};

} // namespace

TEST_F (MetersTabTest, ShowsTheStoredValuesWithTheTargetClamped)
{
    writeRawSettings ({ { "lufsScaleMin", "-30" }, { "lufsScaleMax", "0" }, { "lufsTarget", "-55" },
                        { "lufsResetOnPlay", "1" }, { "goniometerMode", "1" }, { "lufsStartupUnit", "1" } });
    auto page = makePage();
    EXPECT_EQ (page->scaleMinSlider.getValue(), -30.0);
    EXPECT_EQ (page->scaleMaxSlider.getValue(), 0.0);
    // The stored -55 lies below the slider's range, so the page shows its lower end, -40.
    EXPECT_EQ (page->luTargetSlider.getValue(), -40.0);
    EXPECT_TRUE (page->resetOnPlayToggle.getToggleState());
    // Ids must not be 0, which a ComboBox keeps for "nothing selected". Goniometer mode 1 is
    // therefore item 2, and a unit is shown two higher than stored: -1, 1 and 2 are items 1, 3 and
    // 4.
    EXPECT_EQ (page->goniometerModeBox.getSelectedId(), 2);
    EXPECT_EQ (page->defaultUnitBox.getSelectedId(), 3);   // "LU (relative)"
    EXPECT_TRUE (log.empty());
}

TEST_F (MetersTabTest, TheScaleSlidersKeepSixApart)
{
    struct Case { double min, max; bool moveMin; double moved; double expectMin, expectMax; };
    // The slider being moved keeps its new value and the other gives way. With Min at 0, Max has
    // to be at least 6 and so moves from 2 to 6; with Max at -20, Min drops from -15 to -26.
    const Case cases[] = {
        { -15, 2, true, 0, 0, 6 },        // Min up pushes Max
        { -15, 2, false, -20, -26, -20 }, // Max down pushes Min
        { -15, 2, true, 6, 6, 12 },       // both at the top of their ranges
        { -15, 2, false, -54, -60, -54 }, // both at the bottom
        { -15, 2, true, -30, -30, 2 },    // far enough apart: nothing pushed
    };

    for (const auto& c : cases)
    {
        // Without stored keys each case starts from the default range, -15 to 2.
        clearSettings();
        log.clear();
        auto page = makePage();
        auto& moving = c.moveMin ? page->scaleMinSlider : page->scaleMaxSlider;
        moving.setValue (c.moved, juce::sendNotificationSync);

        SCOPED_TRACE (testing::Message() << (c.moveMin ? "min to " : "max to ") << c.moved);
        EXPECT_EQ (page->scaleMinSlider.getValue(), c.expectMin);
        EXPECT_EQ (page->scaleMaxSlider.getValue(), c.expectMax);
        // Both ends are stored after any move, even when one of them stayed put, as Max does in
        // the last case.
        EXPECT_EQ (stored ("lufsScaleMin"), c.expectMin);
        EXPECT_EQ (stored ("lufsScaleMax"), c.expectMax);
        // One move makes one call carrying the final pair, so a slider that was pushed must not
        // report by itself.
        EXPECT_EQ (log, (EventLog { "lufsScale " + juce::String (c.expectMin).toStdString() + " " + juce::String (c.expectMax).toStdString() }));
    }
}

TEST_F (MetersTabTest, ADragFollowsEveryStepAndStoresOnceAtRelease)
{
    ScopedQuietXErrors quietX;
    auto page = makePage();
    page->addToDesktop (0);
    page->setVisible (true);
    page->refreshStyle();

    const auto track = page->luTargetSlider.getBounds().toFloat();
    const float y = track.getCentreY();
    // Takes a fraction of the slider's whole width, not a value. The checks therefore compare with
    // the value the slider reached, not with a number known beforehand.
    const auto at = [&] (float fraction) { return juce::Point<float> (track.getX() + track.getWidth() * fraction, y); };

    // The last argument is the button state: a move with it up, the press, then a drag to the left
    // with it held.
    sendWindowMouse (*page, at (0.6f), false);
    sendWindowMouse (*page, at (0.6f), true);
    for (float f = 0.55f; f > 0.3f; f -= 0.05f)
        sendWindowMouse (*page, at (f), true);

    // At least three calls show that the callback follows the drag and does not wait for the
    // release.
    const auto callsDuringDrag = log.size();
    EXPECT_GE (callsDuringDrag, 3u);
    EXPECT_TRUE (std::isnan (stored ("lufsTarget")));   // nothing stored while the button is down

    sendWindowMouse (*page, at (0.3f), false);

    const auto released = page->luTargetSlider.getValue();
    // Dragging left lowers the target, well below its default of -7.
    EXPECT_LT (released, -20.0);
    EXPECT_EQ (stored ("lufsTarget"), released);
    // The last reported value must equal the stored one, or the meter and the file would disagree
    // after the drag.
    EXPECT_EQ (log.back(), formatEvent ("lufsTarget", (float) released));
    // rfind with position 0 tests for a prefix, so no other callback may have run during the drag.
    for (const auto& line : log)
        EXPECT_EQ (line.rfind ("lufsTarget", 0), 0u) << line;

    page->removeFromDesktop();
}

TEST_F (MetersTabTest, ResetStoresAndReportsEachDefaultOnce)
{
    writeOpeningValues();
    auto page = makePage();
    page->resetToDefaults();

    // Five entries for six keys, since both ends of the scale go out in one call. Moving the
    // controls to their defaults must not report anything again.
    EXPECT_EQ (log, (EventLog { "lufsScale -15 2", "lufsTarget -7", "resetOnPlay 0", "goniometer 0", "unit -1" }));
    EXPECT_EQ (stored ("lufsScaleMin"), -15);
    EXPECT_EQ (stored ("lufsScaleMax"), 2);
    EXPECT_EQ (stored ("lufsTarget"), -7);
    EXPECT_EQ (rawValue ("lufsResetOnPlay"), juce::var ("0"));
    EXPECT_EQ (rawValue ("goniometerMode"), juce::var ("0"));
    EXPECT_EQ (rawValue ("lufsStartupUnit"), juce::var ("-1"));
    EXPECT_EQ (page->defaultUnitBox.getSelectedId(), 1);
}

TEST_F (MetersTabTest, CancelRestoresTheOpeningValuesAndReportsTheUnitOnlyWhenItChanged)
{
    // Cancel reports these four even when the user left them alone, as with the scale and reset on
    // play here. The unit is added only if it was changed.
    const EventLog restored { "lufsScale -30 0", "lufsTarget -14", "resetOnPlay 1", "goniometer 1" };

    for (const bool changeUnit : { false, true })
    {
        clearSettings();
        writeOpeningValues();
        log.clear();
        auto page = makePage();
        page->luTargetSlider.setValue (-20.0, juce::sendNotificationSync);
        page->goniometerModeBox.setSelectedId (1, juce::sendNotificationSync);
        if (changeUnit)
            page->defaultUnitBox.setSelectedId (2, juce::sendNotificationSync);   // "LUFS"
        // Forgets the calls made by the edits, leaving just those of revertChanges.
        log.clear();

        page->revertChanges();

        SCOPED_TRACE (changeUnit ? "unit changed" : "unit untouched");
        auto expected = restored;
        if (changeUnit)
            expected.push_back ("unit 2");
        EXPECT_EQ (log, expected);
        EXPECT_EQ (stored ("lufsTarget"), -14);
        EXPECT_EQ (rawValue ("goniometerMode"), juce::var ("1"));
        // Holds in both passes: either the unit was never touched, or the stored 0 of "LUFS" was
        // replaced by the opening 2, which is item 4.
        EXPECT_EQ (rawValue ("lufsStartupUnit"), juce::var ("2"));
        EXPECT_EQ (page->luTargetSlider.getValue(), -14.0);
        EXPECT_EQ (page->defaultUnitBox.getSelectedId(), 4);
    }
}

TEST_F (MetersTabTest, ChoosingAUnitStoresItAndLastUsedStoresMinusOne)
{
    auto page = makePage();
    // Item 3 stores unit 1, and item 1 stores -1, which stands for no fixed unit.
    page->defaultUnitBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rawValue ("lufsStartupUnit"), juce::var ("1"));
    page->defaultUnitBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rawValue ("lufsStartupUnit"), juce::var ("-1"));
    page->resetOnPlayToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (rawValue ("lufsResetOnPlay"), juce::var ("1"));
    EXPECT_EQ (log, (EventLog { "unit 1", "unit -1", "resetOnPlay 1" }));
}

TEST_F (MetersTabTest, LaysOutTwoSections)
{
    auto page = makePage();
    ASSERT_EQ (page->getSectionBoxes().size(), 2u);
    // Five rows 34 px apart need 42 + 4 * 34 + 30 + 8 = 216, and one row needs 42 + 30 + 8 = 80.
    // The second box starts 4 px below the first.
    EXPECT_EQ (page->getSectionBoxes()[0], juce::Rectangle<int> (0, 0, 596, 216));
    EXPECT_EQ (page->getSectionBoxes()[1], juce::Rectangle<int> (0, 220, 596, 80));
    // An 8 px margin and a 120 px label put the controls at 128, leaving 596 - 16 - 120 = 460 px.
    // The toggle is in the fifth row: 42 + 4 * 34 = 178.
    EXPECT_EQ (page->scaleMinSlider.getBounds(), juce::Rectangle<int> (128, 42, 460, 30));
    EXPECT_EQ (page->resetOnPlayToggle.getBounds(), juce::Rectangle<int> (128, 178, 460, 30));
    EXPECT_EQ (page->goniometerModeBox.getBounds(), juce::Rectangle<int> (128, 262, 460, 30));
}
