/*
 * Loads reference audio into the editor by drop, by path and from a saved project, and checks
 * which source is used, when listening ends and how the strip and the meter panels are laid out.
 * The tests run the callbacks behind keys and pills, then compare the processor's flags with what
 * the footer and panels show. runBlocks() or a flag set by hand plays the audio side, and
 * pollState() carries the change to the editor. Loading takes time, so tickStripUntilSettled() has
 * to run between a load and the checks that need its clip.
 */
#include <chrono>
#include <thread>

#include "services/SettingsStore.h"
#include "state/StateIds.h"
#include "ui/editor/EditorTestHelpers.h"
#include "ui/reference/ReferenceTestFixtures.h"

namespace
{
using orvantis::test::EditorFixture;
using orvantis::test::FixtureFolder;
using orvantis::test::dispatchPendingMessages;

// Adds test tones, a wait for loading and two listening checks to the editor fixture. The wait and
// the checks use the open editor, so openEditor() has to come first.
class EditorReferenceCommands : public EditorFixture
{
protected:
    juce::File writeTone (const juce::String& name, double seconds = 2.0)
    {
        // A failed write is recorded but the path is still returned, so the test goes on and its
        // load fails as well.
        const auto file = folder.file (name);
        EXPECT_TRUE (orvantis::test::writeWithJuce (file, orvantis::test::makeSine (48000, seconds, 440.0, 0.25f), 48000, 16));
        return file;
    }

    /** Runs the strip's timer until its load has ended (well or not) and, when it went well, the
        loop's clip has reached the player. */
    bool tickStripUntilSettled (double seconds = 30.0)
    {
        auto& strip = editor->getReferencePanel();
        // The steady clock does not jump when the system time is set, so the limit holds. It is
        // only a ceiling: a good load returns as soon as it is ready.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            strip.timerCallback();
            // Both parts are needed, because file details alone do not prove that the player has a
            // clip to play. A failed load does not meet the condition and uses up the whole time,
            // which is why a missing file gets a short limit.
            if (strip.getFileInfo().ok && processor.referencePlayer.hasClip())
                return true;
            // The short pause leaves the processor free for the loading work between two ticks.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return false;
    }

    /** The user's click on a plain JUCE toggle: the state flips, then onClick runs. */
    static void clickToggle (juce::Button& pill)
    {
        // The state changes first because the handler may read it. No notification is sent, so
        // onClick runs once, from the call below.
        pill.setToggleState (! pill.getToggleState(), juce::dontSendNotification);
        if (pill.onClick)
            pill.onClick();
    }

    bool isListening() const
    {
        // Listening counts only when the processor and the pill agree.
        return processor.listenToGhost.load() && editor->getFooter().ghostPill.active;
    }

    bool isNotListeningAnywhere() const
    {
        // This is not the opposite of isListening(): if only one of the two is on, both helpers
        // return false, so either check catches a mismatch.
        return ! processor.listenToGhost.load() && ! editor->getFooter().ghostPill.active;
    }

    FixtureFolder folder;
};

//==============================================================================
TEST_F (EditorReferenceCommands, RemovingAPlayingFileEndsListeningWithoutAKey)
{
    auto& e = openEditor();
    // A dropped file counts as the user's own load, so it becomes the source without a further
    // choice.
    e.filesDropped ({ writeTone ("take.wav").getFullPathName() }, 10, 10);
    ASSERT_TRUE (tickStripUntilSettled());
    EXPECT_EQ (processor.referenceSource.load(), (int) referenceSourceFile);

    // The processor raises ghostActive while it processes audio, so blocks have to run before the
    // flag is read.
    runBlocks (2);
    ASSERT_TRUE (processor.ghostActive.load());
    e.pollState();  // the tick sees the source arrive
    EXPECT_TRUE (e.getFooter().isGhostSourceAvailable());

    e.getController().callbacks.setReferenceListening (true);  // key R
    EXPECT_TRUE (isListening());
    EXPECT_TRUE (e.getReferencePanel().isListeningToReference());

    e.getReferencePanel().clearReference();
    // The order matters: the clip is removed, the next blocks lower the flag, and the poll after
    // that ends listening. No one presses R again.
    runBlocks (2);
    EXPECT_FALSE (processor.ghostActive.load());
    e.pollState();

    EXPECT_TRUE (isNotListeningAnywhere());
    EXPECT_FALSE (e.getFooter().isGhostSourceAvailable());
    EXPECT_EQ (e.getFooter().refPill.getButtonText(), "REF  NO SOURCE");
}

TEST_F (EditorReferenceCommands, ListeningEndsWhenTheSourceComesAsWellAsWhenItGoes)
{
    auto& e = openEditor();
    auto& slots = e.getController().callbacks;

    // The first round starts with a source that goes away, the second without one and sees it
    // arrive.
    for (const bool availableBefore : { true, false })
    {
        // No audio is processed in this test, so the value set by hand stays until the test
        // changes it.
        processor.ghostActive = availableBefore;
        e.pollState();
        slots.setReferenceListening (true);  // key R: it needs a source
        // Without a source the key must do nothing, so the result equals availableBefore in both
        // rounds.
        EXPECT_EQ (isListening(), availableBefore) << "the R key acts on the processor and the footer alike";

        // However listening came about (the processor's own flag, the GHOST pill's look).
        slots.setReferenceListenFlag (true);
        e.getFooter().setListening (true);

        // The change of availability is what ends listening, in either direction.
        processor.ghostActive = ! availableBefore;
        e.pollState();
        EXPECT_TRUE (isNotListeningAnywhere()) << "available before: " << availableBefore;
        EXPECT_EQ (e.getFooter().isGhostSourceAvailable(), ! availableBefore);
    }
}

TEST_F (EditorReferenceCommands, AUserLoadMakesTheFileTheSourceARestoredOrFailedOneKeepsIt)
{
    // restore selects the way the path is handed over, which alone decides between the first two
    // rows: they load the same kind of file and expect different sources.
    struct Case
    {
        const char* what;
        bool restore;
        bool fileExists;
        int expectedSource;
    };
    const Case cases[] = {
        { "a file the user loads", false, true, referenceSourceFile },
        { "a file a restored state loads", true, true, referenceSourceSidechain },
        { "a missing file", false, false, referenceSourceSidechain },
    };

    for (const auto& c : cases)
    {
        auto& e = openEditor();
        processor.sidechainPresent = true;  // as the audio thread reports a signal on the side-chain
        // The processor is shared by the rows, and the first one leaves the file as its source.
        // Each row therefore starts again from the side-chain, so a switch to the file is visible.
        e.setReferenceSource (referenceSourceSidechain);
        const auto file = c.fileExists ? writeTone ("mix.wav") : folder.file ("gone.wav");

        if (c.restore)
            e.getReferencePanel().restoreReferenceFile (file.getFullPathName());
        else
            e.getReferencePanel().openReferenceFile (file.getFullPathName());

        // The missing file cannot settle, so it is given 0.05 s instead of 30; the helper's false
        // is the expected result there.
        EXPECT_EQ (tickStripUntilSettled (c.fileExists ? 30.0 : 0.05), c.fileExists) << c.what;
        EXPECT_EQ (processor.referenceSource.load(), c.expectedSource) << c.what;
        e.pollState();  // the clip that arrived after the load makes the file playable
        // The toggles must show the source in use, whichever way the file came in.
        EXPECT_EQ (e.getReferencePanel().getFileToggle().getToggleState(), c.expectedSource == referenceSourceFile) << c.what;
        EXPECT_EQ (e.getReferencePanel().getSidechainToggle().getToggleState(), c.expectedSource == referenceSourceSidechain) << c.what;
        closeEditor();
    }
}

TEST_F (EditorReferenceCommands, ARestoredProjectKeepsItsSideChainThoughItLoadsTheFile)
{
    const auto file = writeTone ("project-ref.wav");
    juce::MemoryBlock saved;
    {
        // A second processor writes the project's state. It is gone before the editor opens, so
        // only the saved bytes carry the path and the source over.
        OrvantisAudioProcessor source;
        source.displayState.setProperty (StateIds::refFilePath, file.getFullPathName(), nullptr);
        source.displayState.setProperty (StateIds::refSource, (int) referenceSourceSidechain, nullptr);
        source.getStateInformation (saved);
    }

    auto& e = openEditor();
    processor.sidechainPresent = true;
    // The opposite source is chosen first, so the side-chain at the end can only come from the
    // restored state.
    e.setReferenceSource (referenceSourceFile);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    dispatchPendingMessages();  // the change message applies the restored tree

    ASSERT_EQ (e.getReferencePanel().getFilePath(), file.getFullPathName());
    // The source is read after the load has finished, since the end of a load is the moment at
    // which it could switch to the file.
    ASSERT_TRUE (tickStripUntilSettled());
    EXPECT_EQ (processor.referenceSource.load(), (int) referenceSourceSidechain);

    // The same file loaded by the user afterwards becomes the source.
    e.getReferencePanel().openReferenceFile (file.getFullPathName());
    // The path is the same as before, so only the way of loading can explain the new source.
    ASSERT_TRUE (tickStripUntilSettled());
    EXPECT_EQ (processor.referenceSource.load(), (int) referenceSourceFile);
}

TEST_F (EditorReferenceCommands, KeyBAndTheStripsCloseShareOneToggleThatLaysOutAtOnce)
{
    auto& e = openEditor();
    auto& slots = e.getController().callbacks;
    // The height with the strip closed is the baseline: opening has to take exactly 56 from the
    // view, and closing has to give it back.
    const int viewHeight = e.getAnalyzer().getHeight();

    slots.toggleReferencePanel();  // B opens
    // No messages are dispatched between the toggle and these checks, so the layout must be done
    // when the callback returns.
    EXPECT_TRUE (e.isReferenceStripOpen());
    EXPECT_TRUE (e.getFooter().refPill.getToggleState());
    EXPECT_TRUE (e.getReferencePanel().isVisible());
    EXPECT_EQ (e.getReferencePanel().getHeight(), 56);
    EXPECT_EQ (e.getAnalyzer().getHeight(), viewHeight - 56);
    // The strip sits directly on top of the footer, with no gap.
    EXPECT_EQ (e.getReferencePanel().getBottom(), e.getFooter().getY());

    e.getReferencePanel().onClose();  // the strip's Close pill
    EXPECT_FALSE (e.isReferenceStripOpen());
    EXPECT_FALSE (e.getFooter().refPill.getToggleState());
    EXPECT_FALSE (e.getReferencePanel().isVisible());
    EXPECT_EQ (e.getAnalyzer().getHeight(), viewHeight);

    slots.toggleReferencePanel();
    slots.toggleReferencePanel();  // B twice: open and closed again
    EXPECT_FALSE (e.isReferenceStripOpen());
    EXPECT_FALSE (e.getReferencePanel().isVisible());
}

//==============================================================================
TEST_F (EditorReferenceCommands, TheMeterPillsAndSlot18KeepOneMeterPanelShown)
{
    // A pill step flips the pill's present state, while a slot step asks for a fixed one.
    enum Step { stereoPill, lufsPill, slotOn, slotOff };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool stereoShown, loudnessShown;
    };
    // The last row guards against a panel coming back: STEREO replaces LUFS, and when the slot
    // then hides STEREO, LUFS must stay hidden.
    const Case cases[] = {
        { "STEREO on while LUFS is shown", { lufsPill, stereoPill }, true, false },
        { "LUFS on while STEREO is shown", { stereoPill, lufsPill }, false, true },
        { "STEREO on, then off", { stereoPill, stereoPill }, false, false },
        { "slot 18 on while LUFS is shown", { lufsPill, slotOn }, true, false },
        { "slot 18 off after STEREO pushed LUFS away", { lufsPill, stereoPill, slotOff }, false, false },
    };

    for (const auto& c : cases)
    {
        auto& e = openEditor();
        auto& footer = e.getFooter();
        for (const auto step : c.steps)
        {
            switch (step)
            {
                case stereoPill: clickToggle (footer.stereoPill); break;
                case lufsPill:   clickToggle (footer.lufsPill); break;
                // The slot goes through the controller's callback instead of a click, and the
                // footer's pill still has to follow.
                case slotOn:     e.getController().callbacks.setStereoPanelVisible (true); break;
                case slotOff:    e.getController().callbacks.setStereoPanelVisible (false); break;
            }
        }

        // Three places are compared for each meter: the column's own state, the panel's visibility
        // and the pill.
        EXPECT_EQ (e.getMeteringColumn().isStereoShown(), c.stereoShown) << c.what;
        EXPECT_EQ (e.getMeteringColumn().getStereoPanel().isVisible(), c.stereoShown) << c.what;
        EXPECT_EQ (footer.stereoPill.getToggleState(), c.stereoShown) << c.what;
        EXPECT_EQ (e.getMeteringColumn().isLoudnessShown(), c.loudnessShown) << c.what;
        EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().isVisible(), c.loudnessShown) << c.what;
        EXPECT_EQ (footer.lufsPill.getToggleState(), c.loudnessShown) << c.what;

        // The divider belongs to the column, so it is shown with either panel and hidden when both
        // are off.
        const bool column = c.stereoShown || c.loudnessShown;
        EXPECT_EQ (e.getMeteringColumn().getDivider().isVisible(), column) << c.what;
        if (column)
        {
            // The cast gives both branches the common type juce::Component&; the two panels are
            // different classes.
            auto& shown = c.stereoShown ? static_cast<juce::Component&> (e.getMeteringColumn().getStereoPanel()) : e.getMeteringColumn().getLoudnessPanel();
            // The one shown panel fills the column's width and the full height of the view, with
            // no space kept for the other.
            EXPECT_EQ (shown.getWidth(), e.getMeteringColumn().getWidth()) << c.what;
            EXPECT_EQ (shown.getHeight(), e.getAnalyzer().getHeight()) << c.what;
        }
        closeEditor();
    }
}

TEST_F (EditorReferenceCommands, TheSettingsPanelsMeterChoicesReachThePanelsAndTheProcessor)
{
    auto& e = openEditor();
    e.showPreferences();
    auto* prefs = e.getOverlays().getPreferencePanel();
    ASSERT_NE (prefs, nullptr);

    // Choice 2 is dBFS. It reaches the panel at once and is remembered as the last unit.
    prefs->onLufsUnitChanged (2);
    EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getUnit(), LoudnessUnit::dbfs);
    EXPECT_EQ (getLastLufsUnit(), 2);

    // -1 names no unit, so both the panel and the remembered value must stay at the choice made
    // before.
    prefs->onLufsUnitChanged (-1);  // the start-up choice "last unit"
    EXPECT_EQ (e.getMeteringColumn().getLoudnessPanel().getUnit(), LoudnessUnit::dbfs);
    EXPECT_EQ (getLastLufsUnit(), 2);

    prefs->onLufsScaleChanged (-30.0f, 0.0f);
    prefs->onLufsTargetChanged (-14.0f);
    EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getScaleMin(), -30.0f);
    EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getScaleMax(), 0.0f);
    EXPECT_FLOAT_EQ (e.getMeteringColumn().getLoudnessPanel().getTarget(), -14.0f);

    prefs->onLufsResetOnPlayChanged (true);
    EXPECT_TRUE (processor.resetLoudnessOnPlay.load());
    prefs->onGoniometerModeChanged (GoniometerMode::polar);
    EXPECT_EQ (e.getMeteringColumn().getStereoPanel().getGoniometerMode(), GoniometerMode::polar);

    // Only the unit choice writes a setting: the panel stores its own pages.
    EXPECT_TRUE (rawValue ("lufsTarget").isVoid());
    EXPECT_TRUE (rawValue ("goniometerMode").isVoid());
}

//==============================================================================
TEST_F (EditorReferenceCommands, OnlyDragsThatCarryASupportedAudioFileAreTaken)
{
    auto& e = openEditor();
    const auto text = folder.file ("notes.txt");
    text.replaceWithText ("not audio");
    // A folder with an audio extension shows that the name alone is not enough.
    const auto wavFolder = folder.file ("takes.wav");
    wavFolder.createDirectory();
    // The contents are plain text, so accepting these files depends on name and existence, not on
    // decoding. The capital FLAC checks that case does not matter.
    for (const auto* name : { "a.FLAC", "b.m4a" })
        folder.file (name).replaceWithText ("audio of a kind");

    struct Case { juce::StringArray files; bool interested; };
    // One supported file is enough for a mixed list. A path with a good extension but no file
    // behind it is refused, and so is an empty list.
    const Case cases[] = {
        { { text.getFullPathName() }, false },
        { { wavFolder.getFullPathName() }, false },
        { { text.getFullPathName(), folder.file ("a.FLAC").getFullPathName() }, true },
        { { folder.file ("b.m4a").getFullPathName() }, true },
        { { folder.file ("missing.wav").getFullPathName() }, false },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (e.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (", ");

    // Entering shows the overlay even for a text file; the choice of which drags to take belongs
    // to isInterestedInFileDrag().
    e.fileDragEnter ({ text.getFullPathName() }, 5, 5);
    EXPECT_TRUE (e.getDropOverlay().isVisible());
    EXPECT_EQ (e.getDropOverlay().getBounds(), e.getContentRoot().getLocalBounds());
    // JUCE paints children in order, so the last index is the front. The overlay has to lie above
    // the other children.
    EXPECT_EQ (e.getContentRoot().getIndexOfChildComponent (&e.getDropOverlay()), e.getContentRoot().getNumChildComponents() - 1);
    e.fileDragExit ({ text.getFullPathName() });
    EXPECT_FALSE (e.getDropOverlay().isVisible());

    // A drop of nothing playable hides the overlay and changes nothing else.
    e.fileDragEnter ({ text.getFullPathName() }, 5, 5);
    // Neither item can be played, so the strip stays closed and no path is set.
    e.filesDropped ({ text.getFullPathName(), wavFolder.getFullPathName() }, 5, 5);
    EXPECT_FALSE (e.getDropOverlay().isVisible());
    EXPECT_FALSE (e.isReferenceStripOpen());
    EXPECT_TRUE (e.getReferencePanel().getFilePath().isEmpty());
}

TEST_F (EditorReferenceCommands, ATextFileThenAFlacDroppedOnTheClosedStripOpensItAndLoadsTheFlac)
{
    auto& e = openEditor();
    const auto text = folder.file ("readme.txt");
    text.replaceWithText ("liner notes");
    const auto flac = folder.file ("master.flac");
    // The two seconds written here are compared with the loaded duration at the end.
    ASSERT_TRUE (orvantis::test::writeWithJuce (flac, orvantis::test::makeSine (48000, 2.0, 1000.0, 0.25f), 48000, 16));

    // A restored load may have left the flag set; a drop is the user's own load.
    e.getReferencePanel().keepSourceOnLoad = true;
    e.fileDragEnter ({ text.getFullPathName(), flac.getFullPathName() }, 40, 40);
    // The text file comes first, so the drop has to look past it for the first file it can load.
    e.filesDropped ({ text.getFullPathName(), flac.getFullPathName() }, 40, 40);

    EXPECT_FALSE (e.getDropOverlay().isVisible());
    EXPECT_TRUE (e.isReferenceStripOpen());
    // The footer keeps its own record of the open strip, which has to match the editor's and the
    // pill.
    EXPECT_TRUE (e.getFooter().isReferencePanelOpen());
    EXPECT_TRUE (e.getFooter().refPill.getToggleState());
    EXPECT_TRUE (e.getReferencePanel().isVisible());
    EXPECT_EQ (e.getReferencePanel().getHeight(), 56);
    // With the flag still set, the load would keep the present source, and the last check would
    // fail.
    EXPECT_FALSE (e.getReferencePanel().keepSourceOnLoad);
    EXPECT_EQ (e.getReferencePanel().getFilePath(), flac.getFullPathName());

    ASSERT_TRUE (tickStripUntilSettled());
    // The tolerance of 0.01 s is 480 samples at 48 kHz.
    EXPECT_NEAR (e.getReferencePanel().getFileInfo().durationSeconds, 2.0, 0.01);
    EXPECT_EQ (processor.referenceSource.load(), (int) referenceSourceFile);
}

} // namespace
