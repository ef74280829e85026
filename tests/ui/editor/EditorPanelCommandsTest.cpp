// The editor's preset and panel commands: the about and settings panels against the calibration
// panel, the key remapping, the save dialog, the update result and the web links.

#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;
using namespace orvantis::test;

// Adds a clean-up of modal dialogs to the editor fixture, as several of these tests open the save
// dialog or a header action's window.
class EditorPanelCommands : public EditorFixture
{
protected:
    void TearDown() override
    {
        // The modal manager is shared by the whole process. Dialogs are cancelled before the base
        // class tears down, so one left open by a failed assertion cannot outlast its editor or
        // reach into the next test.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EditorFixture::TearDown();
    }
};

TEST_F (EditorPanelCommands, SettingsAndCalibrationSwapAndSettingsAgainCancels)
{
    auto& e = openEditor();
    // Calibration is opened first so that the settings have a panel to replace.
    e.showCalibration();
    ASSERT_NE (e.getOverlays().getCalibrationPanel(), nullptr);

    e.showPreferences();
    ASSERT_NE (e.getOverlays().getPreferencePanel(), nullptr);
    EXPECT_TRUE (e.getOverlays().getPreferencePanel()->isVisible());
    // Closing has two stages: the panel is hidden at once, but its getter keeps returning it until
    // the queued messages have run.
    EXPECT_FALSE (e.getOverlays().getCalibrationPanel()->isVisible());
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getCalibrationPanel(), nullptr);
    // The late removal of the old panel must not take the backdrop away from the new one.
    EXPECT_TRUE (e.getOverlays().getBackdrop() != nullptr && e.getOverlays().getBackdrop()->isVisible());
    // The panel is 620 wide and starts 628 from the right edge, which leaves a margin of 8. In a
    // content area 1000 wide it would span 372 to 992.
    EXPECT_EQ (e.getOverlays().getPreferencePanel()->getBounds(), juce::Rectangle<int> (e.getContentRoot().getWidth() - 628, 36, 620, 550));

    // The backdrop leaves the header's pills reachable, so that they can switch between panels.
    const auto headerCentre = e.getHeader()->getBounds().getCentre();
    EXPECT_FALSE (e.getOverlays().getBackdrop()->hitTest (headerCentre.x, headerCentre.y));
    EXPECT_TRUE (e.getOverlays().getBackdrop()->hitTest (headerCentre.x, e.getHeader()->getBottom() + 10));

    // The header's CAL pill swaps back.
    e.getHeader()->calPill.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getPreferencePanel(), nullptr);
    ASSERT_NE (e.getOverlays().getCalibrationPanel(), nullptr);

    e.getHeader()->settingsPill.triggerClick();
    dispatchPendingMessages();
    ASSERT_NE (e.getOverlays().getPreferencePanel(), nullptr);
    // A second click on the same pill closes the panel with no successor, so this time the
    // backdrop goes too.
    e.getHeader()->settingsPill.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getPreferencePanel(), nullptr);
    EXPECT_EQ (e.getOverlays().getBackdrop(), nullptr);
}

TEST_F (EditorPanelCommands, AboutTogglesReopensAndClosesFromTheBackdrop)
{
    auto& e = openEditor();
    e.showPreferences();
    // Result 1 of the help menu is the about entry. It is run over the open settings to show that
    // they give way at once.
    e.getHeader()->handleHelpMenuResult (1);
    auto* first = e.getOverlays().getAboutPanel();
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (e.getOverlays().getPreferencePanel()->isVisible());
    EXPECT_EQ (first->getBounds().getCentre(), e.getContentRoot().getLocalBounds().getCentre());
    EXPECT_EQ (first->getVersionLabel().getText(), "Version 1.3.8");

    // About again closes; reopening before the queued destruction keeps the new panel.
    e.showAbout();
    // The first panel is only hidden at this point, so the pointer can still be used; after the
    // dispatch below it no longer can.
    EXPECT_FALSE (first->isVisible());
    e.showAbout();
    auto* second = e.getOverlays().getAboutPanel();
    ASSERT_NE (second, nullptr);
    dispatchPendingMessages();
    // The queued clean-up belongs to the first panel. If it removed whichever panel is current,
    // the second one would vanish here.
    ASSERT_EQ (e.getOverlays().getAboutPanel(), second);
    EXPECT_TRUE (second->isVisible());
    ASSERT_NE (e.getOverlays().getBackdrop(), nullptr);
    EXPECT_TRUE (e.getOverlays().getBackdrop()->isVisible());

    // A click inside the panel goes to the panel; one on the backdrop closes it.
    clickAt (*second, 20, 20);
    EXPECT_TRUE (second->isVisible());
    clickAt (*e.getOverlays().getBackdrop(), 5, 5);
    EXPECT_FALSE (second->isVisible());
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getAboutPanel(), nullptr);

    // Escape reaches the editor when the menu left the focus elsewhere; it closes the panel too.
    e.showAbout();
    ASSERT_NE (e.getOverlays().getAboutPanel(), nullptr);
    // The originating component is null because the key did not come from one of the editor's
    // children.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (e.getOverlays().getAboutPanel()->isVisible());
    dispatchPendingMessages();

    // Settings and calibration close the about panel.
    e.showAbout();
    e.showCalibration();
    dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getAboutPanel(), nullptr);
}

TEST_F (EditorPanelCommands, AHeaderActionThatOpensSomethingClosesTheOpenPanelFirst)
{
    auto& e = openEditor();
    // Gives the delete action a preset to ask about.
    ASSERT_TRUE (e.savePresetNamed (1, "Night Drive"));
    int boxes = 0;
    // The replacement counts the request and drops the answer callback. No box appears, and the
    // preset is not deleted, so it is still there for the next panel's round.
    e.getHeader()->openMessageBox = [&] (const juce::MessageBoxOptions&, std::function<void (int)>) { ++boxes; };

    struct Action { const char* name; std::function<void()> run; };
    const Action actions[] = {
        { "save dialog", [&] { e.getHeader()->onSavePresetRequested(); } },
        { "delete confirmation", [&] { auto* h = e.getHeader(); h->handlePresetMenuResult (HeaderBar::deleteItemId, h->fetchPresetList()); } },
        { "logo hot-spot", [&] { e.getHeader()->onLogoHotSpotClicked(); } },
    };
    // A closed panel exists until the messages have run, so shown() has to test for visibility as
    // well as for null.
    struct Panel { const char* name; std::function<void()> open; std::function<bool()> shown; };
    const Panel panels[] = {
        { "about", [&] { e.showAbout(); }, [&] { return e.getOverlays().getAboutPanel() != nullptr && e.getOverlays().getAboutPanel()->isVisible(); } },
        { "settings", [&] { e.showPreferences(); }, [&] { return e.getOverlays().getPreferencePanel() != nullptr && e.getOverlays().getPreferencePanel()->isVisible(); } },
        { "calibration", [&] { e.showCalibration(); }, [&] { return e.getOverlays().getCalibrationPanel() != nullptr && e.getOverlays().getCalibrationPanel()->isVisible(); } },
    };

    // Each of the three actions runs over each of the three panels on the same editor, so every
    // round has to undo what it opened.
    for (const auto& action : actions)
        for (const auto& panel : panels)
        {
            panel.open();
            ASSERT_TRUE (panel.shown()) << panel.name;
            action.run();
            // This is checked before messages are dispatched: the action itself has to close the
            // panel, not a later clean-up.
            EXPECT_FALSE (panel.shown()) << action.name << " over " << panel.name;
            EXPECT_TRUE (e.getOverlays().getBackdrop() == nullptr || ! e.getOverlays().getBackdrop()->isVisible()) << action.name << " over " << panel.name;
            // Removes the save dialog or the game overlay that the action may have opened. The
            // dispatch then completes the queued deletions, so the next round starts without
            // leftovers.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            if (e.getOverlays().getGameOverlay() != nullptr)
                e.closeGameOverlay();
            dispatchPendingMessages();
        }

    // Only the delete action asks through a message box, once for each of the three panels.
    EXPECT_EQ (boxes, 3);
}

TEST_F (EditorPanelCommands, KeyRemapsFromTheSettings)
{
    // The settings are written before an editor exists because it reads them when it is
    // constructed. The numbers are stored as text.
    writeRawSettings ({ { "keyRemap_3", "103" }, { "keyRemap_0", "0" }, { "keyRemap_5", "200" }, { "keyRemap_7", "x" } });

    // Loading starts from a copy of the defaults and overwrites just the slots that have a stored
    // entry.
    auto codes = UIController::defaultKeyCodes;
    OrvantisAudioProcessorEditor::loadKeyRemaps (codes);

    // 103 is the code of 'g' and becomes 71, the code of 'G', 32 lower.
    EXPECT_EQ (codes[3], 71);   // 'g' binds 'G'
    EXPECT_EQ (codes[0], 0);    // unbound
    EXPECT_EQ (codes[5], 200);  // outside the letters: used as stored
    EXPECT_EQ (codes[7], 0);    // a stored text that is no number reads as 0
    // None of these slots has a stored entry, so they must keep their defaults.
    for (int slot : { 1, 2, 4, 6, 8, 18 })
        EXPECT_EQ (codes[(size_t) slot], UIController::defaultKeyCodes[(size_t) slot]) << slot;

    // The editor loads them into its controller at construction.
    EXPECT_EQ (openEditor().getController().keyCodes[3], 71);
}

TEST_F (EditorPanelCommands, TheSaveDialogStartsWithTheCurrentName)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getSaveDialogInitialName(), "");

    e.getPresetManager().setCurrentPresetName ("Night Drive");
    EXPECT_EQ (e.getSaveDialogInitialName(), "Night Drive");
    // Only the presence of the callback is checked, since calling it would open the dialog.
    EXPECT_TRUE ((bool) e.getHeader()->onSavePresetRequested);
}

TEST_F (EditorPanelCommands, TheSaveDialogsButtonsAndKeysGiveItsResult)
{
    auto& e = openEditor();

    // The dialog is a child of the content root and is looked up anew each time. A null result
    // later proves that it has gone.
    auto findDialog = [&e]() -> SavePresetDialog*
    {
        for (auto* child : e.getContentRoot().getChildren())
            if (auto* dialog = dynamic_cast<SavePresetDialog*> (child))
                return dialog;
        return nullptr;
    };
    // Finds a button by its text. The loop below asserts that both buttons exist before an answer
    // dereferences the result.
    auto findButton = [] (SavePresetDialog& dialog, const juce::String& text) -> juce::Button*
    {
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    };

    // Each row types a different name, so a preset saved by one row cannot satisfy or spoil the
    // check of another.
    struct Case { const char* name; const char* typed; std::function<void (SavePresetDialog&)> answer; bool saved; };
    // The key rows go through juce::Component, where keyPressed() is public; the call is virtual
    // and still reaches the dialog's own handler.
    const Case cases[] = {
        { "Save", "By Button", [&] (SavePresetDialog& d) { findButton (d, "Save")->triggerClick(); }, true },
        { "Return", "By Return", [] (SavePresetDialog& d) { static_cast<juce::Component&> (d).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, true },
        { "Cancel", "Not Cancel", [&] (SavePresetDialog& d) { findButton (d, "Cancel")->triggerClick(); }, false },
        { "Escape", "Not Escape", [] (SavePresetDialog& d) { static_cast<juce::Component&> (d).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
    };

    for (const auto& c : cases)
    {
        e.showSavePresetDialog();
        auto* dialog = findDialog();
        ASSERT_NE (dialog, nullptr) << c.name;
        EXPECT_TRUE (e.getContentRoot().getLocalBounds().contains (dialog->getBounds())) << c.name;
        ASSERT_NE (findButton (*dialog, "Save"), nullptr);
        ASSERT_NE (findButton (*dialog, "Cancel"), nullptr);
        dialog->getNameEditor().setText (c.typed);

        c.answer (*dialog);
        // Needed before the result is read, because a triggered button click is delivered as a
        // message.
        dispatchPendingMessages();

        bool found = false;
        for (const auto& preset : e.getPresetManager().getPresetList())
            found = found || preset.name == c.typed;
        EXPECT_EQ (found, c.saved) << c.name;
        EXPECT_EQ (findDialog(), nullptr) << c.name << ": the dialog goes";
    }
}

TEST_F (EditorPanelCommands, UpdateResultsReachTheHeaderOnlyWhileTheEditorLives)
{
    auto& e = openEditor();
    // An available update is set by hand first; otherwise the later check for none would hold
    // without anything being delivered.
    e.getHeader()->setUpdateAvailable (true, "7.0");

    // A delivered result (none known here) replaces the header's state.
    processor.getUpdateChecker().triggerAsyncUpdate();
    dispatchPendingMessages();
    EXPECT_FALSE (e.getHeader()->isUpdateAvailable());

    // The processor owns the checker and outlives the editor, so a result can still be delivered
    // after the editor has closed.
    closeEditor();
    processor.getUpdateChecker().triggerAsyncUpdate();
    dispatchPendingMessages();  // must touch nothing of the editor that is gone
    // There is no state left to compare: getting here without a crash is the result.
    SUCCEED();
}

TEST_F (EditorPanelCommands, HelpLinksOpenTheMakersPagesThroughTheOpener)
{
    auto& e = openEditor();
    juce::StringArray opened;
    // The opener records the address and reports success, so no browser starts.
    e.linkOpener = [&] (const juce::String& address) { opened.add (address); return true; };

    // With an empty address, results 2 and 3 must open nothing rather than a bare path.
    e.makerSiteAddress = {};
    e.getHeader()->handleHelpMenuResult (2);
    e.getHeader()->handleHelpMenuResult (3);
    EXPECT_TRUE (opened.isEmpty());

    // The two menu results add their own path to this address, while the about panel's link uses
    // it as it is. The expected list is in the order of the calls.
    e.makerSiteAddress = "https://example.test";
    e.getHeader()->handleHelpMenuResult (2);
    e.getHeader()->handleHelpMenuResult (3);
    e.showAbout();
    e.getOverlays().getAboutPanel()->getLink().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (opened, (juce::StringArray { "https://example.test/plugins/orvantis.html#download",
                                            "https://example.test/documentation.html", "https://example.test" }));

    // Outside the standalone wrapper there is no "Audio Settings...".
    EXPECT_FALSE ((bool) e.getHeader()->onAudioSettings);
}
} // namespace

namespace
{
TEST_F (EditorPanelCommands, HintBarChoicesReachTheAnalyserAndAreStored)
{
    auto& e = openEditor();
    auto& bar = e.getHintBar();

    // The order is the index plus 8, so index 8 gives 16, and 2 to the power of 16 is 65536.
    bar.fftPill.onChange (8);  // "65536"
    EXPECT_EQ (e.getAnalyzer().getFftOrder(), 16);
    // The setting holds the order itself, not the pill's index.
    EXPECT_EQ (rawValue ("fftOrder").toString(), "16");

    // The factor doubles with each entry from 2 at index 0, so index 5 gives 64.
    bar.overlapPill.onChange (5);
    EXPECT_EQ (e.getAnalyzer().getOverlapFactor(), 64);
    bar.decayPill.onChange (4);
    EXPECT_NEAR (e.getAnalyzer().getCurveDecay(), 0.997f, 1e-6f);
    bar.slopePill.onChange (1);
    EXPECT_NEAR (e.getAnalyzer().getSlopeDb(), 1.5f, 1e-6f);
}
} // namespace
