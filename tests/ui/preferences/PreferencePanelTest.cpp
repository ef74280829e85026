/*
 * Checks the preference panel as a whole: its layout, its page switching and what Save, Cancel and
 * Reset do. The fixture wires a panel to fakes that share one event log, and the tests compare
 * that log with sequences put together from per-page pieces, so the order in which pages report is
 * part of what they check. Settings that reach the file are read back through the settings
 * fixture, mostly as strings. Clicks are posted messages and take effect only after a dispatch.
 * Several tests clear the log after opening the panel, so that only the action under test remains
 * in it.
 */
#include <gtest/gtest.h>

#include "PreferenceFakes.h"
#include "support/ScopedTheme.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/common/UIController.h"
#include "ui/look/Typography.h"
#include "ui/views/spectrum/SpectrumAnalyzer.h"

using namespace orvantis::test;
using Rect = juce::Rectangle<int>;

namespace
{
/** The logs of several pages one after the other, in page order. */
EventLog joined (std::initializer_list<EventLog> parts)
{
    // Concatenates copies and leaves the shared constants untouched, so the same piece can serve
    // both the revert and the reset sequence.
    EventLog all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// What the Analyzer, Traces and Display pages tell the analyser, the scope and the panel when
// they revert or reset (the Guidelines and Keys pages report nothing).
const EventLog analyserRanges { "setDbRange", "setFrequencyRange", "setFollowNyquist" };
// Kept apart from analyserRanges because the panel's "followNyquist" line falls between the two,
// with a 0 or 1 that depends on the case.
const EventLog analyserOptions { "setFrequencyScale", "setInterpolation", "setCurveSimplify" };
// The four setters come first and the panel's single "traceColours" last, so a listener reads
// colours that are already complete.
const EventLog traceColours { "setPrimaryColour", "setSecondaryColour", "setReferencePrimaryColour",
                              "setReferenceSecondaryColour", "traceColours" };
// The Guidelines page restores the count it found (none in the fake) or writes the four built-in lines.
const EventLog guideLinesRevert { "setReferenceLineCount" };
// One count, then five setters for each of four lines: 21 entries. The count has to come first so
// that the lines exist before their fields are written.
const EventLog guideLinesReset { "setReferenceLineCount",
                                 "setEnabled", "setSlope", "setAnchorDb", "setColour", "setLabel",
                                 "setEnabled", "setSlope", "setAnchorDb", "setColour", "setLabel",
                                 "setEnabled", "setSlope", "setAnchorDb", "setColour", "setLabel",
                                 "setEnabled", "setSlope", "setAnchorDb", "setColour", "setLabel" };
// "themeRefresh" comes from the callback given to the panel's constructor in makePanel, not from
// recordPanelCallbacks.
const EventLog displaySwitches { "setFillMode", "setShowTooltip", "scope.setSplitView", "scope.setDbCursorEnabled",
                                 "setSplitSpectrum", "themeRefresh" };
// Appears after a Reset only; a Cancel reports none of these.
const EventLog displayResetExtras { "uiScale 1", "textScale 1", "bandHints 1", "pianoKeys 0", "setBrightness",
                                    "scope.setDisplayBrightness" };

class PreferencePanelTest : public SettingsFileFixture
{
protected:
    // The text scale is global, so a test that changes it would alter the widths measured by later
    // tests. It goes back to 1 before the base class cleans up.
    void TearDown() override
    {
        Typography::setTextScale (1.0f);
        SettingsFileFixture::TearDown();
    }

    // The panel refers to the fixture's members, so it must be destroyed before the fixture; each
    // test holds it in a local pointer. The default size gives the 596 x 464 page area that the
    // layout test expects.
    std::unique_ptr<PreferencePanel> makePanel (int width = 620, int height = 550)
    {
        auto panel = std::make_unique<PreferencePanel> (settings, host.state, analyser, &scope,
                                                        [this] { log.push_back ("themeRefresh"); });
        // The callbacks are attached before the first setSize, so an event fired during layout
        // would be logged too.
        recordPanelCallbacks (*panel, log);
        panel->setSize (width, height);
        return panel;
    }

    // Button::triggerClick is asynchronous. Without the dispatch a test would check the state from
    // before the click.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        dispatchPendingMessages();
    }

    // The order of these members matters: the theme is set before any component is built, and the
    // log comes before the two recorders that keep a reference to it.
    ScopedTheme theme { 0 };
    EventLog log;
    RecordingDisplaySettings settings { log };
    RecordingScopeControls scope { log };
    ParameterHost host;
    SpectrumAnalyzer analyser;
};
} // namespace

TEST_F (PreferencePanelTest, AtTheEditorsSizeThePagesAndActionsSitInTheirRectangles)
{
    auto panel = makePanel();
    // All pages share one rectangle, as one is shown at a time. It starts 8 px in, is the panel
    // width less 24 (620 - 24 = 596) and ends 8 px above the bottom (78 + 464 = 542 of 550).
    for (int i = 0; i < PreferencePanel::numPages; ++i)
        EXPECT_EQ (panel->getPage (i).getBounds(), Rect (8, 78, 596, 464)) << i;

    // The buttons stand 4 px apart (128 + 74 + 4 = 206), and Reset takes the rest up to the page's
    // right edge, 284 + 320 = 604. Their bottom, 542, is also that of the page.
    EXPECT_EQ (panel->saveButton.getBounds(), Rect (128, 512, 74, 30));
    EXPECT_EQ (panel->cancelButton.getBounds(), Rect (206, 512, 74, 30));
    EXPECT_EQ (panel->resetButton.getBounds(), Rect (284, 512, 320, 30));

    // The wide branch: ideal widths, one gap of 4 .. 8 px, the row centred in the usable width.
    int sum = 0;
    for (int i = 0; i < PreferencePanel::numPages; ++i)
    {
        const auto& b = panel->getTabButton (i);
        EXPECT_EQ (b.getWidth(), b.getIdealWidth()) << i;
        EXPECT_EQ (b.getY(), 42);
        EXPECT_EQ (b.getHeight(), 28);
        sum += b.getWidth();
    }
    // 24 is six gaps at their minimum of 4 px. A failure here means that the fonts or captions
    // have grown, and the checks below would no longer describe the branch in use.
    ASSERT_LE (sum + 24, 596) << "the captions no longer fit the wide branch";
    const int gap = panel->getTabButton (1).getX() - panel->getTabButton (0).getRight();
    // The space left over is shared among six gaps and then limited: a sum of 560 gives 36 / 6 = 6
    // px, while a sum of 500 gives 16, cut to 8.
    EXPECT_EQ (gap, juce::jlimit (4, 8, (596 - sum) / 6));
    for (int i = 1; i < PreferencePanel::numPages; ++i)
        EXPECT_EQ (panel->getTabButton (i).getX() - panel->getTabButton (i - 1).getRight(), gap);
    // What the limited gaps leave is split between both sides. With a sum of 500 and gaps of 8, 48
    // px remain and the row starts at 8 + 24 = 32.
    EXPECT_EQ (panel->getTabButton (0).getX(), 8 + (596 - 6 * gap - sum) / 2);
}

TEST_F (PreferencePanelTest, ANarrowPanelGivesEveryPageButtonTheSameWidth)
{
    auto panel = makePanel (200, 300);   // usable width 176: (176 - 24) / 7 = 21 px each
    // The step of 25 is 21 px of button plus a 4 px gap. The integer division drops a remainder,
    // so the last button ends at 179, 5 px short of the usable edge at 184.
    for (int i = 0; i < PreferencePanel::numPages; ++i)
        EXPECT_EQ (panel->getTabButton (i).getBounds(), Rect (8 + i * 25, 42, 21, 28)) << i;
    EXPECT_EQ (panel->getPage (0).getBounds(), Rect (8, 78, 176, 214));
}

TEST_F (PreferencePanelTest, OpensOnTheAnalyzerAndAPageButtonShowsOnlyItsPage)
{
    auto panel = makePanel();
    EXPECT_EQ (panel->getActiveTab(), 0);
    EXPECT_TRUE (panel->getTabButton (0).getToggleState());

    // The targets go forwards and back, so each click has to hide a different page from the one
    // before.
    for (const int target : { 6, 4, 5 })
    {
        click (panel->getTabButton (target));
        EXPECT_EQ (panel->getActiveTab(), target);
        for (int i = 0; i < PreferencePanel::numPages; ++i)
        {
            EXPECT_EQ (panel->getPage (i).isVisible(), i == target) << target << " " << i;
            EXPECT_EQ (panel->getTabButton (i).getToggleState(), i == target) << target << " " << i;
        }
    }
    EXPECT_EQ (std::count (log.begin(), log.end(), "closed"), 0);
}

TEST_F (PreferencePanelTest, SaveWritesThemeAndKeysHandsTheKeysOverAndCloses)
{
    // Declared before the panel, which is given its address, so it is destroyed after it.
    UIController controller;
    auto panel = makePanel();
    panel->setKeyController (&controller);
    panel->loadKeyMap();
    // Changes the page's own copy; the controller must not see the new key until Save, which the
    // checks below then confirm.
    panel->getKeysPage().keyCodes[3] = 'Q';
    log.clear();

    click (panel->saveButton);

    // The full log is compared, so Save must report "saved" before "closed" and may not call any
    // settings setter.
    EXPECT_EQ (log, (EventLog { "saved", "closed" }));
    EXPECT_EQ (rawValue ("uiTheme"), juce::var ("0"));
    EXPECT_EQ (rawValue ("keyRemap_3"), juce::var (juce::String ((int) 'Q')));
    EXPECT_EQ (controller.keyCodes[3], (int) 'Q');
    // An untouched slot arrives with its default, which shows that Save hands over the map and not
    // just the edited key.
    EXPECT_EQ (controller.keyCodes[0], (int) '1');
}

TEST_F (PreferencePanelTest, SaveWithoutAControllerStillWritesAllNineteenKeys)
{
    auto panel = makePanel();
    panel->loadKeyMap();
    click (panel->saveButton);

    // Slots run from 0 to 18 and are stored as decimal strings of the key code.
    for (int slot = 0; slot < 19; ++slot)
        EXPECT_EQ (rawValue ("keyRemap_" + juce::String (slot)), juce::var (juce::String (UIController::defaultKeyCodes[(size_t) slot]))) << slot;
    EXPECT_EQ (log.back(), "closed");
}

TEST_F (PreferencePanelTest, CancelRevertsEveryPageWritesNoThemeAndCloses)
{
    auto panel = makePanel();
    auto& system = static_cast<SystemTab&> (panel->getPage (5));
    // The synchronous notification runs the box's handler inside this call, so consent is already
    // given at the assertion below and Cancel has something to take back.
    system.analyticsBox.setSelectedId (2, juce::sendNotificationSync);
    ASSERT_TRUE (getAnalyticsConsent());
    log.clear();

    click (panel->cancelButton);

    // The pages revert in tab order and "closed" comes last. The analyser lines appear although
    // nothing on those pages was edited, so a revert writes its captured values unconditionally.
    EXPECT_EQ (log, joined ({ analyserRanges, { "followNyquist 0" }, analyserOptions, traceColours, guideLinesRevert, displaySwitches,
                              { "lufsScale -15 2", "lufsTarget -7", "resetOnPlay 0", "goniometer 0", "closed" } }));
    EXPECT_FALSE (getAnalyticsConsent());
    // A void value means that the key was never written, which differs from a stored default.
    EXPECT_TRUE (rawValue ("uiTheme").isVoid());
    EXPECT_TRUE (rawValue ("keyRemap_0").isVoid());
}

TEST_F (PreferencePanelTest, ResetLoadsEveryPagesDefaultsWritesTheThemeAndStaysOpen)
{
    // Written before the panel opens, so these are the values it captures. They differ from the
    // defaults, so that a Reset and a later Cancel give different results.
    writeRawSettings ({ { "lufsScaleMin", "-30" }, { "lufsScaleMax", "0" }, { "highDpiSpectrum", "0" } });
    auto panel = makePanel();
    click (panel->getTabButton (4));
    log.clear();

    click (panel->resetButton);

    EXPECT_EQ (log, joined ({ analyserRanges, { "followNyquist 1" }, analyserOptions, traceColours, guideLinesReset, displaySwitches,
                              displayResetExtras,
                              { "lufsScale -15 2", "lufsTarget -7", "resetOnPlay 0", "goniometer 0", "unit -1",
                                "highDpi 1", "renderer 0" } }));
    EXPECT_EQ (rawValue ("uiTheme"), juce::var ("2"));   // the Display page's reset chose "Balanced"
    EXPECT_EQ (rawValue ("lufsScaleMin").toString().getDoubleValue(), -15.0);
    EXPECT_EQ (panel->getActiveTab(), 4);
    EXPECT_TRUE (panel->getTabButton (4).getToggleState());
    // Reset is an action and must not stay lit like a page button.
    EXPECT_FALSE (panel->resetButton.getToggleState());

    // A Cancel after the Reset brings back what held at the opening, not the defaults.
    log.clear();
    click (panel->cancelButton);
    // The scale is back at -30 and 0, the values from the file, although Reset had stored -15 and
    // 2 in between.
    EXPECT_EQ (log, joined ({ analyserRanges, { "followNyquist 0" }, analyserOptions, traceColours, guideLinesRevert, displaySwitches,
                              { "lufsScale -30 0", "lufsTarget -7", "resetOnPlay 0", "goniometer 0", "closed" } }));
    EXPECT_EQ (rawValue ("lufsScaleMin").toString().getDoubleValue(), -30.0);
    EXPECT_EQ (currentThemeId, 0);                       // the theme the panel was opened with
    EXPECT_EQ (rawValue ("uiTheme"), juce::var ("2"));   // Reset's write stays until the next Save or Reset
    // The file held 0 before opening; Reset stored 1, and the Cancel sequence above has no
    // "highDpi" line that would change it back.
    EXPECT_EQ (rawValue ("highDpiSpectrum"), juce::var ("1"));
}

TEST_F (PreferencePanelTest, ApplyTextScaleSelectsTheTextSizeAndRelaysTheButtons)
{
    struct Case { float scale; int item; };
    // The last two scales match no item exactly and select the nearest: 1.1 is 0.05 from 1.15 but
    // 0.1 from 1.0, and 1.25 is closer to 1.3 than to 1.15.
    const Case cases[] = { { 1.0f, 1 }, { 1.15f, 2 }, { 1.3f, 3 }, { 1.1f, 2 }, { 1.25f, 3 } };

    auto panel = makePanel();
    for (const auto& c : cases)
    {
        Typography::setTextScale (c.scale);
        panel->applyTextScale();
        EXPECT_EQ (panel->getDisplayPage().textSizeBox.getSelectedId(), c.item) << c.scale;
        // Ideal widths depend on the text scale, so this fails if the row is not laid out again
        // after the change. It also shows that the captions still fit at 1.3.
        for (int i = 0; i < PreferencePanel::numPages; ++i)
            EXPECT_EQ (panel->getTabButton (i).getWidth(), panel->getTabButton (i).getIdealWidth()) << c.scale;
    }
    EXPECT_EQ (std::count (log.begin(), log.end(), "closed"), 0);
}

TEST_F (PreferencePanelTest, PaintsThePanelColourWithTheTitleOnTop)
{
    auto panel = makePanel();
    const auto image = paintToImage (*panel);
    // x = 2 lies in the 8 px margin left of the pages, where no child covers the panel's own fill.
    EXPECT_TRUE (coloursNear (image.getPixelAt (2, 300), currentPalette.panel, 0));
    // The region surrounds the panel's centre at x = 310.
    EXPECT_GT (countPixelsNear (image, currentPalette.titleText, 60, { 260, 0, 100, 30 }), 10);
    EXPECT_EQ (countPixelsNear (image, currentPalette.titleText, 60, { 0, 0, 200, 30 }), 0);   // centred
}
