// Which keys the editor takes, fed as X11 reports them (the typed character as key code): the
// engagement rule inside a host, the mini game, Escape for the panels, the shortcut switch, and
// the Ctrl gesture through both of the routes X11 reports it by.

#include "EditorTestHelpers.h"
#include "support/QuietXErrors.h"

namespace
{
    using orvantis::test::EditorFixture;

    const juce::KeyPress typedV ('v', {}, 'v');
    // juce::KeyPress::escapeKey is a constant of another translation unit: read it at run time.
    juce::KeyPress escape() { return juce::KeyPress (juce::KeyPress::escapeKey); }

    class EditorKeyRouting : public EditorFixture
    {
    protected:
        /** Ctrl as the controller sees it, and a ghost source to listen to. */
        void fakeCtrlAndSource (OrvantisAudioProcessorEditor& e)
        {
            e.getController().isCtrlDown = [this] { return ctrlDown; };
            processor.ghostActive.store (true);
            e.pollState();
        }

        /** One Ctrl press and release, reported the way X11 does: as modifier changes only. */
        void pressAndReleaseCtrl (OrvantisAudioProcessorEditor& e)
        {
            ctrlDown = true;
            e.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
            ctrlDown = false;
            e.modifierKeysChanged ({});
        }

        bool ctrlDown = false;
    };
}

TEST_F (EditorKeyRouting, InAHostKeysWaitForAClickAndStopWhenFocusLeavesForAnotherWindow)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    OrvantisAudioProcessor hosted;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    std::unique_ptr<OrvantisAudioProcessorEditor> e (dynamic_cast<OrvantisAudioProcessorEditor*> (hosted.createEditor()));
    auto& engagement = e->getKeyboardEngagement();

    EXPECT_FALSE (e->keyPressed (typedV, e.get()));
    EXPECT_EQ (e->getViewMode(), 0);

    // Windows on the desktop need a window manager's atoms, so the click is handed over as the
    // editor's nested mouse listener would hand it.
    engagement.mouseDown (orvantis::test::makeMouseEvent (e->getFooter().midPill, 10.0f, 5.0f));
    ASSERT_TRUE (engagement.engaged);

    EXPECT_TRUE (e->keyPressed (typedV, e.get()));
    EXPECT_EQ (e->getViewMode(), 1);

    juce::Component hostWindow;
    const struct { juce::Component* focused; bool stillEngaged; const char* what; } moves[] {
        { &e->getFooter().midPill, true, "a child of the editor" },
        { e.get(), true, "the editor itself" },
        { &hostWindow, false, "another window of the host" },
        { &e->getFooter().midPill, false, "focus coming back without a click" },
    };

    for (const auto& m : moves)
    {
        SCOPED_TRACE (m.what);
        engagement.globalFocusChanged (m.focused);
        EXPECT_EQ (engagement.engaged, m.stillEngaged);
        EXPECT_EQ (e->keyPressed (typedV, e.get()), m.stillEngaged);
    }

    engagement.engaged = true;
    engagement.globalFocusChanged (nullptr);
    EXPECT_FALSE (engagement.engaged);
}

TEST_F (EditorKeyRouting, InAHostCtrlWaitsForTheClickToo)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    OrvantisAudioProcessor hosted;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    std::unique_ptr<OrvantisAudioProcessorEditor> e (dynamic_cast<OrvantisAudioProcessorEditor*> (hosted.createEditor()));
    e->getController().isCtrlDown = [this] { return ctrlDown; };
    hosted.ghostActive.store (true);
    e->pollState();

    pressAndReleaseCtrl (*e);
    EXPECT_FALSE (hosted.listenToGhost.load());

    e->getKeyboardEngagement().engaged = true;
    pressAndReleaseCtrl (*e);
    EXPECT_TRUE (hosted.listenToGhost.load());
}

TEST_F (EditorKeyRouting, TheGameTakesEveryKeyAndEscapeClosesIt)
{
    auto& e = openEditor();
    e.toggleGameOverlay();
    ASSERT_NE (e.getOverlays().getGameOverlay(), nullptr);

    const juce::KeyPress keys[] { typedV, juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0),
                                  juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0) };
    for (const auto& key : keys)
        EXPECT_TRUE (e.keyPressed (key, &e)) << key.getTextDescription();
    orvantis::test::dispatchPendingMessages();
    EXPECT_NE (e.getOverlays().getGameOverlay(), nullptr);
    EXPECT_EQ (e.getViewMode(), 0);

    // The Ctrl gesture waits for the game as well.
    fakeCtrlAndSource (e);
    pressAndReleaseCtrl (e);
    EXPECT_FALSE (processor.listenToGhost.load());

    EXPECT_TRUE (e.keyPressed (escape(), &e));
    orvantis::test::dispatchPendingMessages();
    EXPECT_EQ (e.getOverlays().getGameOverlay(), nullptr);
    EXPECT_TRUE (e.keyPressed (typedV, &e));
    EXPECT_EQ (e.getViewMode(), 1);
}

TEST_F (EditorKeyRouting, WithShortcutsOffOnlyEscapeStillClosesThePanels)
{
    setKeyboardShortcutsEnabled (false);
    auto& e = openEditor();
    fakeCtrlAndSource (e);

    EXPECT_FALSE (e.keyPressed (typedV, &e));
    EXPECT_EQ (e.getViewMode(), 0);
    pressAndReleaseCtrl (e);
    EXPECT_FALSE (processor.listenToGhost.load());

    e.showPreferences();
    ASSERT_NE (e.getOverlays().getPreferencePanel(), nullptr);
    EXPECT_TRUE (e.keyPressed (escape(), &e));
    EXPECT_FALSE (e.getOverlays().getPreferencePanel()->isVisible());

    e.showCalibration();
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), &e));
    EXPECT_TRUE (e.getOverlays().getCalibrationPanel()->isVisible());
    EXPECT_TRUE (e.keyPressed (escape(), &e));
    EXPECT_FALSE (e.getOverlays().getCalibrationPanel()->isVisible());

    setKeyboardShortcutsEnabled (true);
    EXPECT_TRUE (e.keyPressed (typedV, &e));
    EXPECT_EQ (e.getViewMode(), 1);
}

TEST_F (EditorKeyRouting, ABareCtrlTogglesListeningAtItsReleaseAndCtrlWithAKeyNever)
{
    auto& e = openEditor();
    fakeCtrlAndSource (e);

    // A press seen as a modifier change; a key released while held is no key typed between.
    ctrlDown = true;
    e.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (e.keyStateChanged (false, &e));
    EXPECT_FALSE (processor.listenToGhost.load());
    ctrlDown = false;
    e.modifierKeysChanged ({});
    EXPECT_TRUE (processor.listenToGhost.load());
    EXPECT_TRUE (e.getFooter().ghostPill.active);

    // Ctrl+A, reported as X11 does (a key-state change and a key press while Ctrl is held).
    const struct { bool keyState; bool keyPress; const char* what; } combos[] {
        { true, false, "key-state change only" },
        { false, true, "key press only" },
        { true, true, "both" },
    };
    for (const auto& c : combos)
    {
        SCOPED_TRACE (c.what);
        ctrlDown = true;
        e.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
        if (c.keyState)
        {
            EXPECT_FALSE (e.keyStateChanged (true, &e));
        }
        if (c.keyPress)
        {
            EXPECT_FALSE (e.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0), &e));
        }
        ctrlDown = false;
        e.modifierKeysChanged ({});
        EXPECT_TRUE (processor.listenToGhost.load());
    }

    pressAndReleaseCtrl (e);
    EXPECT_FALSE (processor.listenToGhost.load());
    EXPECT_FALSE (e.getFooter().ghostPill.active);

    // Ctrl with a letter is a host or system shortcut, never one of ours.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, 0), &e));
    EXPECT_EQ (e.getViewMode(), 0);

    // Nothing to listen to: Ctrl does nothing.
    processor.ghostActive.store (false);
    pressAndReleaseCtrl (e);
    EXPECT_FALSE (processor.listenToGhost.load());
}

// Keys typed into a text field (the calibration panel's boxes, a dialog's name field, a file
// chooser) keep their Ctrl shortcuts: Ctrl there is never the gesture.
TEST_F (EditorKeyRouting, CtrlBelongsToTheEditorOnlyWhileNoTextFieldHasTheFocus)
{
    auto& e = openEditor();
    e.showCalibration();
    ASSERT_NE (e.getOverlays().getCalibrationPanel(), nullptr);
    juce::TextEditor field;
    e.getOverlays().getCalibrationPanel()->addChildComponent (field);
    juce::Component otherWindow;
    juce::TextEditor dialogField;
    otherWindow.addChildComponent (dialogField);

    const auto& engagement = e.getKeyboardEngagement();
    const struct { const juce::Component* focused; bool leaves; const char* what; } cases[] {
        { nullptr, true, "nothing focused" },
        { &e, true, "the editor" },
        { &e.getFooter().midPill, true, "a pill of the editor" },
        { &e.getOverlays().getCalibrationPanel()->freqSlider, true, "a slider of the calibration panel" },
        { &field, false, "a text field inside the editor" },
        { &dialogField, false, "a dialog's text field" },
        { &otherWindow, false, "another window" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (engagement.leavesCtrlToEditor (c.focused), c.leaves) << c.what;
}

TEST_F (EditorKeyRouting, RTogglesListeningOnlyWithASourceAndTheTickReportsItThroughTheController)
{
    auto& e = openEditor();
    const juce::KeyPress typedR ('r', {}, 'r');

    // Without a source R is consumed and listening stays off, as on the footer's icon.
    const struct { bool source; bool listeningAfter; } presses[] { { false, false }, { true, true }, { true, false } };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.source);
        processor.ghostActive.store (p.source);
        e.pollState();
        EXPECT_EQ (e.getFooter().isGhostSourceAvailable(), p.source);
        EXPECT_TRUE (e.keyPressed (typedR, &e));
        EXPECT_EQ (processor.listenToGhost.load(), p.listeningAfter);
        EXPECT_EQ (e.getFooter().ghostPill.active, p.listeningAfter);
    }

    processor.ghostActive.store (false);
    e.pollState();
    EXPECT_FALSE (e.getFooter().isGhostSourceAvailable());
}

// The same gesture with the keyboard focus really in a text field of the editor's: Ctrl+A in the
// preset name selects the text and switches nothing.
TEST_F (EditorKeyRouting, CtrlInTheFocusedPresetNameFieldLeavesListeningAlone)
{
    orvantis::test::ScopedQuietXErrors quietX;
    auto& e = openEditor();
    e.addToDesktop (0);
    e.setVisible (true);
    fakeCtrlAndSource (e);

    e.showSavePresetDialog();
    juce::TextEditor* nameField = nullptr;
    for (auto* child : e.getContentRoot().getChildren())
        if (auto* dialog = dynamic_cast<SavePresetDialog*> (child))
            nameField = &dialog->getNameEditor();
    ASSERT_NE (nameField, nullptr);
    for (int i = 0; i < 100 && ! nameField->hasKeyboardFocus (false); ++i)
    {
        juce::Thread::sleep (5);
        orvantis::test::dispatchPendingMessages();
    }
    ASSERT_TRUE (nameField->hasKeyboardFocus (false)) << "the name field never took the focus";

    pressAndReleaseCtrl (e);
    EXPECT_FALSE (processor.listenToGhost.load());
    EXPECT_FALSE (e.getFooter().ghostPill.active);

    // Closed, the field gives the focus back and Ctrl is the editor's again.
    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
    juce::Component::getCurrentlyModalComponent()->exitModalState (0);
    orvantis::test::dispatchPendingMessages();
    e.grabKeyboardFocus();
    pressAndReleaseCtrl (e);
    EXPECT_TRUE (processor.listenToGhost.load());

    e.removeFromDesktop();
}
