/*
 * Drives the LookTab page through its public controls and checks three results: the calls in the
 * log, the live state and the text written to the settings file. The mapping test needs no page,
 * as it calls static conversions between combo box items and stored values. The other tests set up
 * stored or live values, build a page that reads them, then change controls with synchronous
 * notifications, so that the handlers have finished before the checks run. Cancel and reset are
 * checked against the full ordered log, which also proves that no further call was made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LookTabFixture.h"
#include "support/QuietXErrors.h"
#include "ui/look/OrvantisLookAndFeel.h"

using namespace orvantis::test;

namespace
{
class LookTabTest : public LookTabFixture {};

// Goes through the item's id, so it gives the text of the list entry itself. With nothing selected
// the id is 0, the index -1 and the result empty.
juce::String selectedText (const juce::ComboBox& box) { return box.getItemText (box.indexOfItemId (box.getSelectedId())); }
} // namespace

TEST (LookTabMappings, ThemesFillsAndScalesMapBothWays)
{
    // Theme ids 0 .. 9 in the order of the list, which shows "Balanced" (id 2) first.
    const int itemOfTheme[] = { 2, 3, 1, 4, 5, 6, 7, 8, 9, 10 };
    // Items start at 1 because a ComboBox uses id 0 for "nothing selected". Theme 0 gives item 2
    // and theme 2 gives item 1; each pair must also convert back, or a page would open on another
    // theme than the one chosen.
    for (int id = 0; id < 10; ++id)
    {
        EXPECT_EQ (LookTab::themeItemForId (id), itemOfTheme[id]) << id;
        EXPECT_EQ (LookTab::themeIdForItem (itemOfTheme[id]), id) << id;
    }
    // Both fallbacks mean the same theme: an unknown id shows item 1, and an unknown item gives id
    // 2, which is the theme of item 1.
    for (const int unknown : { -1, 10, 99 })
        EXPECT_EQ (LookTab::themeItemForId (unknown), 1) << unknown;
    for (const int unknown : { 0, 11, -3 })
        EXPECT_EQ (LookTab::themeIdForItem (unknown), 2) << unknown;

    struct ScaleCase { float scale; int item; };
    // A scale goes to the nearest item, and an exact midpoint goes up. Between 0.5 and 0.75 the
    // midpoint is 0.625, so 0.6 stays on item 1 while 0.625 already gives item 2. Likewise 1.1
    // lies below the midpoint 1.125 and stays at 100%, while 1.15 becomes 125%.
    for (const auto& c : { ScaleCase { 0.5f, 1 }, { 0.6f, 1 }, { 0.625f, 2 }, { 0.75f, 2 }, { 0.875f, 3 }, { 1.1f, 3 },
                           { 1.15f, 4 }, { 1.2f, 4 }, { 1.4f, 5 }, { 1.5f, 5 }, { 1.75f, 6 }, { 2.0f, 6 } })
        EXPECT_EQ (LookTab::uiScaleToItem (c.scale), c.item) << c.scale;
    // The first and last entries belong to items 0 and 7, which the list does not have; they fall
    // back to 1.0.
    const float scaleOfItem[] = { 1.0f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 1.0f };
    for (int item = 0; item <= 7; ++item)
        EXPECT_EQ (LookTab::uiScaleForItem (item), scaleOfItem[item]) << item;

    // The same rounding with three sizes: the midpoints are 1.075 between 1.0 and 1.15, and 1.225
    // between 1.15 and 1.3.
    for (const auto& c : { ScaleCase { 1.0f, 1 }, { 1.07f, 1 }, { 1.075f, 2 }, { 1.2f, 2 }, { 1.225f, 3 }, { 1.3f, 3 } })
        EXPECT_EQ (LookTab::textScaleToItem (c.scale), c.item) << c.scale;
    // Items 0 and 4 lie outside the list and give the normal size.
    const float textOfItem[] = { 1.0f, 1.0f, 1.15f, 1.3f, 1.0f };
    for (int item = 0; item <= 4; ++item)
        EXPECT_EQ (LookTab::textScaleForItem (item), textOfItem[item]) << item;

    const int itemOfFill[] = { 1, 2, 3 };
    for (int mode = 0; mode < 3; ++mode)
    {
        EXPECT_EQ (LookTab::fillItemForMode (mode), itemOfFill[mode]);
        EXPECT_EQ (LookTab::fillModeForItem (itemOfFill[mode]), mode);
    }
    // An unknown mode and an empty selection both end at the first fill, mode 0.
    EXPECT_EQ (LookTab::fillItemForMode (7), 1);
    EXPECT_EQ (LookTab::fillModeForItem (0), 0);
}

TEST_F (LookTabTest, ShowsTheStoredScalesAndTheCurrentLook)
{
    struct Case { const char* uiScale; const char* shown; };
    // Stored scales need not match a list entry: 1.2 is shown as its nearest neighbour, 125%. Text
    // that gives no usable number, here "nan", must show 100% and not leave the box empty.
    for (const auto& c : { Case { "0.6", "50%" }, { "1.1", "100%" }, { "1.2", "125%" }, { "1.5", "150%" }, { "nan", "100%" } })
    {
        // Must come before makePage, as the page takes its values while it is built.
        writeRawSettings ({ { "uiScale", c.uiScale } });
        auto page = makePage();
        EXPECT_EQ (selectedText (page->uiScaleBox), c.shown) << c.uiScale;
    }

    // The page gathers its opening state from several places: the text size from Typography, fill
    // and brightness from the settings object, and the two switches from the file. 1.2 lies below
    // the midpoint 1.225, so the box shows 115%.
    Typography::setTextScale (1.2f);
    settings.fillMode = 2;
    settings.brightness = 1.4f;
    // Both values are the opposite of the factory defaults, so a page that ignored the file would
    // fail the toggle checks.
    writeRawSettings ({ { "pianoKeyboard", "1" }, { "bandHints", "0" } });
    auto page = makePage();
    EXPECT_EQ (selectedText (page->textSizeBox), "115%");
    EXPECT_EQ (selectedText (page->themeBox), "Dark");
    EXPECT_EQ (page->themeBox.getItemText (0), "Balanced");
    EXPECT_EQ (selectedText (page->fillBox), "Solid");
    EXPECT_NEAR (page->brightnessSlider.getValue(), 1.4, 1e-6);
    EXPECT_TRUE (page->pianoKeysToggle.getToggleState());
    EXPECT_FALSE (page->bandHintsToggle.getToggleState());
    EXPECT_TRUE (page->dbCursorToggle.getToggleState());   // the scope's state
    EXPECT_TRUE (log.empty());                             // building calls nothing
}

TEST_F (LookTabTest, EachHandlerActsAtOnceAndStoresOnlyWhatIsItsOwn)
{
    struct Case
    {
        const char* name;
        std::function<void (LookTab&)> change;
        EventLog expectedLog;
        const char* key;         // the setting written at once, or null
        const char* storedText;
    };
    // Each row moves one control to a value other than its opening one, since JUCE sends no
    // notification when the value stays the same. The expected log is exact, including order: a
    // new text size restyles the page before it reports the scale. Rows with a null key act live
    // but write nothing to the file.
    const Case cases[] = {
        { "theme", [] (LookTab& p) { p.themeBox.setSelectedId (3, juce::sendNotificationSync); }, { "restyle" }, nullptr, nullptr },
        { "ui scale", [] (LookTab& p) { p.uiScaleBox.setSelectedId (4, juce::sendNotificationSync); }, { "uiScale 1.25" }, "uiScale", "1.25" },
        { "text size", [] (LookTab& p) { p.textSizeBox.setSelectedId (3, juce::sendNotificationSync); }, { "restyle", "textScale 1.3" }, "textScale", "1.3" },
        { "fill", [] (LookTab& p) { p.fillBox.setSelectedId (3, juce::sendNotificationSync); }, { "setFillMode" }, nullptr, nullptr },
        { "tooltip", [] (LookTab& p) { p.tooltipToggle.setToggleState (false, juce::sendNotificationSync); }, { "setShowTooltip" }, nullptr, nullptr },
        { "dB cursor", [] (LookTab& p) { p.dbCursorToggle.setToggleState (false, juce::sendNotificationSync); }, { "scope.setDbCursorEnabled" }, "scopeDbCursor", "0" },
        { "band hints", [] (LookTab& p) { p.bandHintsToggle.setToggleState (false, juce::sendNotificationSync); }, { "bandHints 0" }, "bandHints", "0" },
        { "piano keys", [] (LookTab& p) { p.pianoKeysToggle.setToggleState (true, juce::sendNotificationSync); }, { "pianoKeys 1" }, "pianoKeyboard", "1" },
        { "split scope", [] (LookTab& p) { p.splitScopeToggle.setToggleState (true, juce::sendNotificationSync); }, { "scope.setSplitView" }, "splitView", "1" },
        { "split spectrum", [] (LookTab& p) { p.splitSpectrumToggle.setToggleState (true, juce::sendNotificationSync); }, { "setSplitSpectrum" }, "splitSpectrum", "1" },
        { "brightness typed", [] (LookTab& p) { p.brightnessSlider.setValue (1.5, juce::sendNotificationSync); },
          { "setBrightness", "scope.setDisplayBrightness" }, "displayBrightness", "1.5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each row starts with no stored keys, an empty log and the same theme and text size. The
        // recording settings and scope keep what earlier rows changed, so a new row should use a
        // control that no other row has moved.
        clearSettings();
        log.clear();
        setCurrentTheme (0);
        Typography::setTextScale (1.0f);
        auto page = makePage();
        c.change (*page);

        EXPECT_EQ (log, c.expectedLog);
        if (c.key != nullptr)
        {
            // Compared as numbers, so that "1.5" and a longer spelling of the same float both
            // pass.
            EXPECT_NEAR (rawValue (c.key).toString().getDoubleValue(), juce::String (c.storedText).getDoubleValue(), 1e-6);
        }
        // Checked after every row: no handler may write the theme, fill or tooltip keys, not even
        // the three controls that change those values.
        EXPECT_TRUE (rawValue ("uiTheme").isVoid());
        EXPECT_TRUE (rawValue ("fillMode").isVoid());
        EXPECT_TRUE (rawValue ("showTooltip").isVoid());
    }

    setCurrentTheme (0);
    auto page = makePage();
    // The log shows only that a callback ran; these checks look at the live values. Item 3 stands
    // for text scale 1.3, theme id 1 and fill mode 2.
    page->textSizeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (Typography::textScale, 1.3f);
    page->themeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (currentThemeId, 1);                     // "Light"
    page->fillBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (settings.fillMode, 2);
}

TEST_F (LookTabTest, WithoutAScopeTheSwitchesReachTheStoredSettingsAlone)
{
    // With no scope to ask, the two scope switches must open from the file. The stored values are
    // the opposite of the defaults, which shows that they were read.
    writeRawSettings ({ { "splitView", "1" }, { "scopeDbCursor", "0" } });
    auto page = makePage (false);
    EXPECT_TRUE (page->splitScopeToggle.getToggleState());
    EXPECT_FALSE (page->dbCursorToggle.getToggleState());

    page->splitScopeToggle.setToggleState (false, juce::sendNotificationSync);
    page->brightnessSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (rawValue ("splitView"), juce::var ("0"));
    // The split switch leaves no log entry, as it has no scope to call. Brightness still reaches
    // the settings object, but its second receiver is absent.
    EXPECT_EQ (log, (EventLog { "setBrightness" }));

    // Cancel writes back the value found when the page opened, "1", over the "0" stored by the
    // click.
    page->revertChanges();
    EXPECT_EQ (rawValue ("splitView"), juce::var ("1"));
}

TEST_F (LookTabTest, ABrightnessDragFollowsLiveAndStoresOnceAtTheRelease)
{
    ScopedQuietXErrors quietX;
    auto page = makePage();
    // Gives the page a native window of its own, through which the mouse events are sent.
    page->addToDesktop (0);
    page->setVisible (true);

    const auto track = page->brightnessSlider.getBounds().toFloat();
    // Turns a slider value into a point in the page's coordinates. getPositionOfValue counts from
    // the slider's own left edge, so the slider's x is added.
    const auto at = [&] (float value)
    {
        // The track runs between the thumb's half widths; the text box sits at the right.
        const auto& s = page->brightnessSlider;
        const auto x = (float) s.getX() + (float) s.getPositionOfValue (value);
        return juce::Point<float> (x, track.getCentreY());
    };

    // The last argument is the button state: first a move with the button up, then the press at
    // the same point.
    sendWindowMouse (*page, at (1.0f), false);
    sendWindowMouse (*page, at (1.0f), true);
    // Steps through 1.1, 1.2, 1.3, 1.4 and 1.5. The limit is 1.55 because the repeated float
    // additions could carry the last step slightly past 1.5.
    for (float v = 1.1f; v < 1.55f; v += 0.1f)
        sendWindowMouse (*page, at (v), true);

    // A lower bound, so the test does not depend on the exact number of value changes that the
    // moves cause. The next check demands that each change reaches both receivers.
    EXPECT_GE (std::count (log.begin(), log.end(), "setBrightness"), 3);
    EXPECT_EQ (std::count (log.begin(), log.end(), "setBrightness"), std::count (log.begin(), log.end(), "scope.setDisplayBrightness"));
    EXPECT_TRUE (rawValue ("displayBrightness").isVoid());

    sendWindowMouse (*page, at (1.5f), false);
    const auto released = page->brightnessSlider.getValue();
    // Mouse positions are coarser than slider values, hence the wide tolerance. The later checks
    // compare with the value actually reached, so they can be strict.
    EXPECT_NEAR (released, 1.5, 0.03);
    EXPECT_NEAR (rawValue ("displayBrightness").toString().getDoubleValue(), released, 1e-6);
    EXPECT_NEAR (settings.brightness, released, 1e-6);
    EXPECT_NEAR (scope.brightness, released, 1e-6);

    page->removeFromDesktop();
}

TEST_F (LookTabTest, CancelRestoresTheThemeFillTooltipAndThreeSwitches)
{
    // These and the fill mode below are the values Cancel has to return to, so they must be set
    // before the page is built.
    writeRawSettings ({ { "splitView", "0" }, { "bandHints", "1" } });
    settings.fillMode = 1;
    auto page = makePage();
    page->themeBox.setSelectedId (3, juce::sendNotificationSync);
    page->fillBox.setSelectedId (3, juce::sendNotificationSync);
    page->tooltipToggle.setToggleState (false, juce::sendNotificationSync);
    page->splitScopeToggle.setToggleState (true, juce::sendNotificationSync);
    page->dbCursorToggle.setToggleState (false, juce::sendNotificationSync);
    page->splitSpectrumToggle.setToggleState (true, juce::sendNotificationSync);
    page->bandHintsToggle.setToggleState (false, juce::sendNotificationSync);
    page->uiScaleBox.setSelectedId (5, juce::sendNotificationSync);
    // Drops the entries made by the clicks, so that the log below holds the calls of revertChanges
    // alone.
    log.clear();

    page->revertChanges();

    // The order counts: restyle comes last, after the other values are back. The UI scale and band
    // hints were changed too, but must cause no call here.
    EXPECT_EQ (log, (EventLog { "setFillMode", "setShowTooltip", "scope.setSplitView", "scope.setDbCursorEnabled",
                                "setSplitSpectrum", "restyle" }));
    EXPECT_EQ (currentThemeId, 0);
    EXPECT_EQ (selectedText (page->themeBox), "Dark");
    EXPECT_EQ (settings.fillMode, 1);
    EXPECT_EQ (selectedText (page->fillBox), "Gradient (high CPU)");
    EXPECT_TRUE (settings.tooltip);
    EXPECT_FALSE (scope.splitView);
    EXPECT_TRUE (scope.dbCursor);
    EXPECT_FALSE (settings.split);
    EXPECT_FALSE (page->splitScopeToggle.getToggleState());
    // The three switches were stored when clicked, so restoring the live state is not enough; the
    // file must be written again. "scopeDbCursor" had no key at the start and now holds the
    // opening state "1".
    EXPECT_EQ (rawValue ("splitView"), juce::var ("0"));
    EXPECT_EQ (rawValue ("scopeDbCursor"), juce::var ("1"));
    EXPECT_EQ (rawValue ("splitSpectrum"), juce::var ("0"));
    // Band hints and the UI scale keep their last, stored values.
    EXPECT_FALSE (page->bandHintsToggle.getToggleState());
    EXPECT_EQ (rawValue ("bandHints"), juce::var ("0"));
    EXPECT_EQ (rawValue ("uiScale"), juce::var ("1.5"));
    EXPECT_TRUE (rawValue ("uiTheme").isVoid());
}

TEST_F (LookTabTest, ResetLoadsTheFactoryLookAndTellsTheEditor)
{
    // Moves each value away from its default before the page opens, so that a value which reset
    // skipped would show up below.
    Typography::setTextScale (1.3f);
    settings.fillMode = 2;
    settings.tooltip = false;
    settings.split = true;
    settings.brightness = 0.4f;
    scope.splitView = true;
    scope.dbCursor = false;
    writeRawSettings ({ { "uiScale", "1.5" }, { "pianoKeyboard", "1" }, { "bandHints", "0" } });
    auto page = makePage();

    page->resetToDefaults();

    // Each call appears once, so updating the controls must not set off their handlers a second
    // time. The first six calls come in the same order as on Cancel, followed by the panel's
    // callbacks and then brightness.
    EXPECT_EQ (log, (EventLog { "setFillMode", "setShowTooltip", "scope.setSplitView", "scope.setDbCursorEnabled",
                                "setSplitSpectrum", "restyle", "uiScale 1", "textScale 1", "bandHints 1", "pianoKeys 0",
                                "setBrightness", "scope.setDisplayBrightness" }));
    // The factory theme is "Balanced", id 2, not the theme 0 that the fixture starts with.
    EXPECT_EQ (currentThemeId, 2);
    EXPECT_EQ (Typography::textScale, 1.0f);
    EXPECT_EQ (settings.fillMode, 0);
    EXPECT_TRUE (settings.tooltip);
    EXPECT_FALSE (settings.split);
    EXPECT_EQ (settings.brightness, 1.0f);
    EXPECT_FALSE (scope.splitView);
    EXPECT_TRUE (scope.dbCursor);
    EXPECT_EQ (scope.brightness, 1.0f);

    const std::pair<const char*, const char*> stored[] = {
        { "uiScale", "1.0" }, { "textScale", "1.0" }, { "bandHints", "1" }, { "pianoKeyboard", "0" },
        { "splitView", "0" }, { "scopeDbCursor", "1" }, { "splitSpectrum", "0" }, { "displayBrightness", "1.0" },
    };
    // Compared as numbers, because a default may be written as "1" or "1.0".
    for (const auto& [key, text] : stored)
        EXPECT_EQ (rawValue (key).toString().getDoubleValue(), juce::String (text).getDoubleValue()) << key;
    EXPECT_TRUE (rawValue ("uiTheme").isVoid());   // the panel writes the theme after the pages

    for (const auto& [box, text] : { std::pair<juce::ComboBox*, const char*> { &page->themeBox, "Balanced" },
                                     { &page->uiScaleBox, "100%" }, { &page->textSizeBox, "100%" }, { &page->fillBox, "No Fill" } })
        EXPECT_EQ (selectedText (*box), text);
    EXPECT_EQ (page->brightnessSlider.getValue(), 1.0);
    EXPECT_TRUE (page->tooltipToggle.getToggleState());
    EXPECT_TRUE (page->dbCursorToggle.getToggleState());
    EXPECT_TRUE (page->bandHintsToggle.getToggleState());
    EXPECT_FALSE (page->splitScopeToggle.getToggleState());
    EXPECT_FALSE (page->splitSpectrumToggle.getToggleState());
    EXPECT_FALSE (page->pianoKeysToggle.getToggleState());
}

TEST_F (LookTabTest, LaysOutFourSectionsInThreeBands)
{
    auto page = makePage();
    // The bands are 8 px apart (0 + 114 + 8 = 122), and the lower pair leaves a 12 px gap: 292 +
    // 12 + 292 = 596. A box needs 42 px above its first row, 34 px from row to row and 8 px below
    // the last: 42 + 34 + 30 + 8 = 114 for two rows, 148 for three.
    const std::vector<juce::Rectangle<int>> boxes { { 0, 0, 596, 114 }, { 0, 122, 596, 114 }, { 0, 244, 292, 148 }, { 304, 244, 292, 148 } };
    EXPECT_EQ (page->getSectionBoxes(), boxes);

    // Columns of 284 px with 110 px labels; the switch boxes' rows under their titles.
    EXPECT_EQ (page->themeBox.getBounds(), juce::Rectangle<int> (118, 42, 174, 30));
    EXPECT_EQ (page->opacitySlider.getBounds(), juce::Rectangle<int> (118, 76, 174, 30));
    EXPECT_EQ (page->backgroundBox.getBounds(), juce::Rectangle<int> (414, 42, 174, 30));
    EXPECT_EQ (page->animateToggle.getBounds(), juce::Rectangle<int> (414, 76, 174, 30));
    EXPECT_EQ (page->fillBox.getBounds(), juce::Rectangle<int> (414, 198, 174, 30));
    // The lower boxes have 8 px margins on both sides, so a control gets 292 - 16 - 110 = 166 px.
    // In the right box it starts at 304 + 8 + 110 = 422.
    EXPECT_EQ (page->splitScopeToggle.getBounds(), juce::Rectangle<int> (118, 286, 166, 30));
    EXPECT_EQ (page->pianoKeysToggle.getBounds(), juce::Rectangle<int> (118, 354, 166, 30));
    EXPECT_EQ (page->bandHintsToggle.getBounds(), juce::Rectangle<int> (422, 354, 166, 30));
}

TEST_F (LookTabTest, ARestyleAfterAThemeChangeRecoloursTheSliderTextBoxes)
{
    auto lookAndFeel = getSharedLookAndFeel();
    auto page = makePage();
    // The first call gives the text boxes the colours of the old theme, so the second one has to
    // replace colours that are already set.
    page->refreshStyle();
    setCurrentTheme (1);
    page->refreshStyle();

    for (auto* slider : { &page->opacitySlider, &page->brightnessSlider })
    {
        // A Slider does not expose its text box, so it is looked up among the children by type.
        juce::Label* textBox = nullptr;
        for (auto* child : slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                textBox = label;
        // Stops the test here, as the next lines use the pointer.
        ASSERT_NE (textBox, nullptr);
        EXPECT_EQ (textBox->findColour (juce::Label::backgroundColourId), currentPalette.panel);
        EXPECT_EQ (textBox->findColour (juce::Label::textColourId), currentPalette.textBright);
    }
}
