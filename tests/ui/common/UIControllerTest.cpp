// The shortcut controller against a record of every action it calls, fed key presses as X11
// delivers them (the typed character as key code) through the editor's normaliser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/common/KeyNormaliser.h"
#include "ui/common/UIController.h"

namespace
{
    using Log = std::vector<std::string>;

    // Visualiser controls that remember only the frozen flag, which the Z key reads back to decide
    // what to ask for. The other setters ignore their argument.
    struct FreezableControls : IVisualizerControls
    {
        void setPrimaryVisible (bool) override {}
        void setSecondaryVisible (bool) override {}
        void setGhostVisible (bool) override {}
        void setFrozen (bool f) override { frozen = f; }
        bool isFrozen() const override { return frozen; }
        void setChannelMode (int) override {}
        void setGhostSourceAvailable (bool) override {}

        bool frozen = false;
    };

    /** Every one of the 25 slots set, each appending its name (and argument) to the log. */
    UIController::Callbacks makeRecordingCallbacks (Log& log, bool& listening, bool& available)
    {
        // Both helpers return lambdas that copy the name but refer to the caller's log, so the log
        // must outlive the callbacks. The name has to be copied, as the helper's parameter is gone
        // when the slot runs.
        auto plain = [&log] (std::string name) { return [&log, name] { log.push_back (name); }; };
        auto withFlag = [&log] (std::string name)
        {
            // The argument becomes part of the entry, as in "setFreeze(true)", so a test that
            // compares logs checks the value as well as the call.
            return [&log, name] (bool b) { log.push_back (name + "(" + (b ? "true" : "false") + ")"); };
        };

        UIController::Callbacks c;
        // Reads the caller's flag at each call, so a test can change availability between two key
        // reports without setting the callbacks again.
        c.isReferenceListenAvailable = [&available] { return available; };
        c.setReferenceListenFlag = withFlag ("setReferenceListenFlag");
        c.onReferenceAvailabilityChanged = withFlag ("onReferenceAvailabilityChanged");
        c.getPillState = [&listening]
        {
            // A default state with just the listening flag filled in, which is the part the R key
            // inverts.
            UIController::PillState state;
            state.referenceListening = listening;
            return state;
        };
        c.setFreeze = withFlag ("setFreeze");
        c.togglePrimary = plain ("togglePrimary");
        c.toggleSecondary = plain ("toggleSecondary");
        c.togglePrimaryOutput = plain ("togglePrimaryOutput");
        c.toggleSecondaryOutput = plain ("toggleSecondaryOutput");
        // Stores the value as well as logging it, unlike the withFlag slots. The next getPillState
        // then returns what was set, so a second toggle asks for the opposite.
        c.setReferenceListening = [&log, &listening] (bool b)
        {
            listening = b;
            log.push_back (std::string ("setReferenceListening(") + (b ? "true" : "false") + ")");
        };
        c.toggleGhost = plain ("toggleGhost");
        c.toggleHold = plain ("toggleHold");
        c.toggleFullscreen = plain ("toggleFullscreen");
        c.cycleChannelMode = plain ("cycleChannelMode");
        c.cycleSlope = plain ("cycleSlope");
        c.cycleDecay = plain ("cycleDecay");
        c.cycleOverlap = plain ("cycleOverlap");
        c.cycleFftSize = plain ("cycleFftSize");
        c.setStereoPanelVisible = withFlag ("setStereoPanelVisible");
        c.cycleViewMode = plain ("cycleViewMode");
        c.toggleSpectralColour = plain ("toggleSpectralColour");
        c.toggleSplitView = plain ("toggleSplitView");
        c.takeSnapshot = plain ("takeSnapshot");
        c.toggleReferencePanel = plain ("toggleReferencePanel");
        // togglePerformance stays empty, as the editor leaves it.
        return c;
    }

    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier),
        ctrl (juce::ModifierKeys::ctrlModifier), alt (juce::ModifierKeys::altModifier);

    /** A key as X11 reports it, normalised as the editor does, with no digit key held. */
    juce::KeyPress x11Key (int typedCode, juce::ModifierKeys modifiers = {})
    {
        // The query answers false for every code, so shifted digits are resolved by the US row:
        // '!' with Shift becomes '1' with Shift still set, which the controller can tell from a
        // plain '1'.
        return KeyNormaliser::normalise (juce::KeyPress (typedCode, modifiers, (juce::juce_wchar) typedCode),
                                         [] (int) { return false; });
    }

    // A controller wired to the recording callbacks and the fake controls, with a reference
    // available and nothing listening. The callbacks refer to log, listening and available, so a
    // test changes these members directly and the controller sees the new value at its next call.
    class ShortcutController : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            controller.setCallbacks (makeRecordingCallbacks (log, listening, available));
            controller.setVisualizerControls (&controls);
        }

        UIController controller;
        FreezableControls controls;
        Log log;
        bool listening = false, available = true;
    };
}

TEST (ShortcutTable, DefaultCodesAndNamesFollowTheSlotTable)
{
    // The slot number is the index into both key code arrays, so moving an entry breaks its row
    // here. Slot 12 has code 0 and no name: it holds a place in the numbering but no key reaches
    // it.
    const struct { int slot; int code; const char* name; } rows[] {
        { 0, '1', "Primary" }, { 1, '2', "Secondary" }, { 2, 'R', "Reference" }, { 3, 'G', "Ghost" },
        { 4, 'Z', "Freeze" }, { 5, 'H', "Hold" }, { 6, juce::KeyPress::tabKey, "Cycle Mode" },
        { 7, 'S', "Cycle Slope" }, { 8, 'D', "Cycle Decay" }, { 9, 'O', "Cycle Overlap" },
        { 10, 'F', "Cycle FFT" }, { 11, 'W', "Fullscreen" }, { 12, 0, "" }, { 13, 'P', "Performance" },
        { 14, 'V', "View Mode" }, { 15, 'C', "Spectral Color" }, { 16, 'X', "Split View" },
        { 17, 'E', "Snapshot" }, { 18, 'B', "Reference Panel" },
    };

    const UIController controller;
    // Checked before the loop so that a slot added without a row here fails instead of going
    // untested.
    ASSERT_EQ (std::size (rows), (size_t) UIController::numKeySlots);
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.slot);
        EXPECT_EQ (UIController::defaultKeyCodes[(size_t) r.slot], r.code);
        // A fresh controller must start from the defaults; keyCodes is its own array, which other
        // tests change per instance.
        EXPECT_EQ (controller.keyCodes[(size_t) r.slot], r.code);
        EXPECT_EQ (UIController::getShortcutActionName (r.slot), juce::String (r.name));
    }

    // One step outside the range 0 to 18 on either side: the lookup has to answer with an empty
    // name.
    EXPECT_EQ (UIController::getShortcutActionName (-1), juce::String());
    EXPECT_EQ (UIController::getShortcutActionName (19), juce::String());
}

TEST_F (ShortcutController, EachKeyRunsOnlyItsOwnActionAndModifiersChooseOrRefuse)
{
    // The expected log is the whole log, so an extra action fails a row as much as a missing one.
    // Shift selects the output variant for 1 and 2 and makes no difference for S and V, while Ctrl
    // or Alt gets the key refused although its code matches a slot.
    const struct { juce::KeyPress key; bool handled; Log expected; } cases[] {
        { x11Key ('1'), true, { "togglePrimary" } },
        { x11Key ('!', shift), true, { "togglePrimaryOutput" } },
        { x11Key ('2'), true, { "toggleSecondary" } },
        { x11Key ('@', shift), true, { "toggleSecondaryOutput" } },
        { x11Key ('r'), true, { "setReferenceListening(true)" } },
        { x11Key ('g'), true, { "toggleGhost" } },
        { x11Key ('z'), true, { "setFreeze(true)" } },
        { x11Key ('h'), true, { "toggleHold" } },
        { x11Key ('\t'), true, { "cycleChannelMode" } },
        { x11Key ('s'), true, { "cycleSlope" } },
        { x11Key ('S', shift), true, { "cycleSlope" } },
        { x11Key ('d'), true, { "cycleDecay" } },
        { x11Key ('o'), true, { "cycleOverlap" } },
        { x11Key ('f'), true, { "cycleFftSize" } },
        { x11Key ('w'), true, { "toggleFullscreen" } },
        { x11Key ('p'), true, {} },  // the performance slot is empty: consumed, nothing happens
        { x11Key ('v'), true, { "cycleViewMode" } },
        { x11Key ('V', shift), true, { "cycleViewMode" } },
        { x11Key ('c'), true, { "toggleSpectralColour" } },
        { x11Key ('x'), true, { "toggleSplitView" } },
        { x11Key ('e'), true, { "takeSnapshot" } },
        { x11Key ('b'), true, { "toggleReferencePanel" } },
        { x11Key ('s', ctrl), false, {} },
        { x11Key ('s', alt), false, {} },
        { x11Key ('1', ctrl), false, {} },
        { x11Key ('1', alt), false, {} },
        { x11Key ('q'), false, {} },
        { x11Key ('3'), false, {} },
        { juce::KeyPress (juce::KeyPress::escapeKey), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription().toStdString());
        log.clear();
        // R and Z ask for the opposite of the state they find, and the R row leaves listening true
        // through its callback. Both flags go back to off so that no row depends on the ones
        // before it.
        listening = false;
        controls.frozen = false;
        EXPECT_EQ (controller.handleKeyPress (c.key), c.handled);
        EXPECT_EQ (log, c.expected);
    }
}

TEST_F (ShortcutController, RAndZInvertTheStateTheyReadBack)
{
    // The flags are set behind the controller's back. One that kept its own idea of the state,
    // rather than reading it at the press, would ask for true here.
    listening = true;
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('r')));
    controls.frozen = true;
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('z')));
    EXPECT_EQ (log, (Log { "setReferenceListening(false)", "setFreeze(false)" }));
}

TEST_F (ShortcutController, TheUnusedSlotAndCodeZeroNeverMatchAndTheLowestDuplicateWins)
{
    // Gives the slot without an action a real code; Q must still go unhandled.
    controller.keyCodes[12] = 'Q';
    // Code 0 switches the slot off. G, its default key, must then do nothing, and a press whose
    // own code is 0 must not match it although the numbers are equal.
    controller.keyCodes[3] = 0;
    // Hold is slot 5 and Freeze slot 4, both below the slots given the same codes here (10 and
    // 16). H therefore toggles hold and never cycles the FFT size, and Z freezes and never splits
    // the view.
    controller.keyCodes[10] = 'H';   // also Hold's key
    controller.keyCodes[16] = 'Z';   // also Freeze's key

    EXPECT_FALSE (controller.handleKeyPress (x11Key ('q')));
    EXPECT_FALSE (controller.handleKeyPress (juce::KeyPress (0)));
    EXPECT_FALSE (controller.handleKeyPress (x11Key ('g')));
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('h')));
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('z')));
    EXPECT_EQ (log, (Log { "toggleHold", "setFreeze(true)" }));
}

TEST (ShortcutControllerWithoutActions, AMatchedKeyIsConsumedEvenWhenItsActionCannotRun)
{
    // Neither callbacks nor controls are set, so no matched key has anything to run, yet each must
    // be reported as handled.
    UIController controller;
    for (const int code : UIController::defaultKeyCodes)
    {
        // Slot 12 carries code 0, which never counts as a match, so expecting it to be handled
        // would fail.
        if (code == 0)
            continue;
        EXPECT_TRUE (controller.handleKeyPress (juce::KeyPress (code))) << code;
    }

    // Z needs the analyser, R the pill state: either missing, the key is still consumed.
    Log log;
    bool listening = false, available = true;
    auto slots = makeRecordingCallbacks (log, listening, available);
    slots.getPillState = nullptr;
    controller.setCallbacks (std::move (slots));
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('z')));
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('r')));
    // setFreeze and setReferenceListening are both set, so the empty log shows that neither was
    // called with a guessed value when the current state could not be read.
    EXPECT_TRUE (log.empty());
}

TEST_F (ShortcutController, TheOverrideTakesTheNextKeyOnceWhateverItIs)
{
    std::vector<juce::KeyPress> seen;
    // Answers false, which differs from what plain V gets from its own slot (true). The result in
    // the loop therefore shows that the override's answer is passed on and the slot is not tried
    // afterwards.
    auto capture = [&] (const juce::KeyPress& k) { seen.push_back (k); return false; };

    // The controller itself would refuse Escape and Ctrl+V and would run plain V; the override
    // must receive all three.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::escapeKey), x11Key ('v', ctrl), x11Key ('v') })
    {
        // Set again for each key, because the controller empties it on use.
        controller.keyOverride = capture;
        EXPECT_FALSE (controller.handleKeyPress (key));  // the override's own answer
        EXPECT_FALSE (controller.keyOverride);
    }
    EXPECT_EQ (seen.size(), 3u);
    EXPECT_TRUE (log.empty());

    // With the override spent, V reaches its slot again.
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('v')));
    EXPECT_EQ (log, (Log { "cycleViewMode" }));

    // A capture that asks for the next key as well keeps its new override.
    controller.keyOverride = [&] (const juce::KeyPress&)
    {
        // This assigns to keyOverride while the function that was stored there is running. The
        // controller therefore has to take the function out and empty the member before calling
        // it: clearing it afterwards would wipe the new override, and calling it in place would
        // destroy the running lambda.
        controller.keyOverride = capture;
        return true;
    };
    EXPECT_TRUE (controller.handleKeyPress (x11Key ('v')));
    EXPECT_TRUE (controller.keyOverride);
}

TEST_F (ShortcutController, EachCtrlPressTogglesListeningOnceWhileAvailable)
{
    bool ctrlDown = false;
    controller.isCtrlDown = [&] { return ctrlDown; };

    // One row per key-state or modifier report: Ctrl's state at the report and availability.
    const struct { bool ctrl; bool available; bool listeningAfter; const char* what; } steps[] {
        { true, true, true, "press" },
        { true, true, true, "repeat" },
        { true, true, true, "second report of the same press" },
        { false, true, true, "release" },
        { true, true, false, "press again" },
        { false, true, false, "release" },
        { true, false, false, "press with no source" },
        { true, true, false, "source appears while held" },
        { false, true, false, "release" },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        ctrlDown = s.ctrl;
        available = s.available;
        // Starts as the opposite of the expected value, so the check below passes only if the call
        // really wrote Ctrl's state into it.
        bool reported = ! s.ctrl;
        // The result is false even for the report that toggles listening, so a key state change is
        // never claimed as consumed.
        EXPECT_FALSE (controller.handleKeyStateChanged (true, reported));
        EXPECT_EQ (reported, s.ctrl);
        EXPECT_EQ (listening, s.listeningAfter);
    }
    // Nine reports lead to just two calls, from steps 1 and 5.
    EXPECT_EQ (log, (Log { "setReferenceListening(true)", "setReferenceListening(false)" }));
}

TEST (ShortcutControllerWithoutActions, CtrlDoesNothingWithoutTheAvailabilityOrListeningSlot)
{
    // Toggling needs both slots, one to ask whether a source is there and one to set the flag, so
    // each round leaves out one of them.
    for (const bool dropAvailability : { true, false })
    {
        SCOPED_TRACE (dropAvailability);
        UIController controller;
        Log log;
        bool listening = false, available = true;
        auto slots = makeRecordingCallbacks (log, listening, available);
        if (dropAvailability)
            slots.isReferenceListenAvailable = nullptr;
        else
            slots.setReferenceListening = nullptr;
        controller.setCallbacks (std::move (slots));
        controller.isCtrlDown = [] { return true; };

        bool reported = false;
        EXPECT_FALSE (controller.handleKeyStateChanged (true, reported));
        // Ctrl is down according to the query, yet the flag keeps its false: without both slots
        // the controller does not write the modifier state, as it does in the test above.
        EXPECT_FALSE (reported);
        EXPECT_TRUE (log.empty());
    }
}

TEST_F (ShortcutController, ThePollReportsFirstAndThenOnlyChanges)
{
    // The first poll reports false although there is no earlier value for it to differ from; after
    // that only a change reports. The sequence false, false, true, true, false thus gives reports
    // at polls 1, 3 and 5. The controller carries the last value from row to row, so the order
    // matters.
    const struct { bool available; bool reported; } polls[] {
        { false, true }, { false, false }, { true, true }, { true, false }, { false, true },
    };

    for (const auto& p : polls)
    {
        // Cleared before each poll so that a row is judged by its own report alone.
        log.clear();
        available = p.available;
        controller.pollReferenceAvailability();
        EXPECT_EQ (log, p.reported ? Log { std::string ("onReferenceAvailabilityChanged(") + (p.available ? "true" : "false") + ")" }
                                   : Log {});
    }
}
