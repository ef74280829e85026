/*
 * Drives the snapshot and preset-saving commands and checks both what reaches the disk and what
 * the user is told. Launches, delayed callbacks and usage events go into vectors through hooks
 * placed on the opened editor, so a test decides when a toast's withdrawal runs. Files are written
 * for real, under folders that are removed before and after each test. Failures are provoked by
 * putting a plain file where a folder is needed.
 */
#include <functional>
#include <vector>

#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;
using orvantis::test::dispatchPendingMessages;
using orvantis::test::clickAt;

/** An editor whose reveal and delayed toast withdrawal are recorded instead of run, over a home
    that holds only the folders a test makes. */
class EditorSnapshotCommands : public EditorFixture
{
protected:
    // Clears the folders at the start as well, so files left by a run that was cut short cannot
    // upset the counts.
    void SetUp() override
    {
        EditorFixture::SetUp();
        removeFolders();
    }

    // The folders go last, so anything written during the base teardown is removed too.
    void TearDown() override
    {
        EditorFixture::TearDown();
        removeFolders();
    }

    // This deletes recursively and for real, so home must be a throwaway folder whenever these
    // tests run.
    void removeFolders() const
    {
        for (const auto* name : { "Pictures", "Desktop", "Orvantis" })
            home.getChildFile (name).deleteRecursively();
        // Removes the parent, which also takes away a plain file standing in place of the preset
        // folder.
        presetFolder().getParentDirectory().deleteRecursively();
    }

    static juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillmarsh/Orvantis/Presets");
    }

    // The hooks are set once the editor exists, so nothing it does while being built is recorded.
    // The vectors belong to the fixture and keep growing when a test opens several editors.
    OrvantisAudioProcessorEditor& openRecordingEditor()
    {
        auto& e = openEditor();
        e.getDesktopOpener().setLauncher ([this] (const juce::StringArray& arguments)
        {
            launches.push_back (arguments);
            // Reports a successful launch without starting a program.
            return true;
        });
        e.scheduleAfterDelay = [this] (int ms, std::function<void()> callback)
        {
            delays.push_back (ms);
            // Kept instead of timed, so a test can run it early, late or after the editor has
            // closed.
            withdrawals.push_back (std::move (callback));
        };
        e.usageEventSink = [this] (const AnalyticsEvent& event) { events.push_back (event); };
        return e;
    }

    // Needs an open editor. With no entries in the hint manager it gives the resting text, "HOVER:
    // To see tooltips".
    juce::String shownHint() const
    {
        const auto& top = editor->getHintManager().getTopContent();
        return top.keys + ": " + top.text;
    }

    // Looks in this folder alone, not below it. A folder that does not exist gives an empty list,
    // which the refusal test relies on.
    static juce::Array<juce::File> pngsIn (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, "*.png");
    }

    // Read when used: the test main points HOME at a temporary folder after static start-up.
    const juce::File home { "~" };
    // One entry per launch, with the program first and its arguments after it.
    std::vector<juce::StringArray> launches;
    // Filled together with withdrawals, so the same index in both means the same toast.
    std::vector<int> delays;
    std::vector<std::function<void()>> withdrawals;
    std::vector<AnalyticsEvent> events;
};

//==============================================================================
TEST_F (EditorSnapshotCommands, AnOpenPanelRefusesTheSnapshotAndWritesNothing)
{
    // Pictures exists, so a missing folder cannot be the reason that nothing is written.
    home.getChildFile ("Pictures").createDirectory();
    const auto snapshots = home.getChildFile ("Pictures/Orvantis");

    // The game takes every key for itself, so the SNAPSHOT pill is what can still reach it.
    struct Case { const char* panel; std::function<void (OrvantisAudioProcessorEditor&)> open; bool byKey; };
    const Case cases[] = {
        { "about", [] (OrvantisAudioProcessorEditor& e) { e.showAbout(); }, true },
        { "settings", [] (OrvantisAudioProcessorEditor& e) { e.showPreferences(); }, true },
        { "calibration", [] (OrvantisAudioProcessorEditor& e) { e.showCalibration(); }, false },
        { "mini game", [] (OrvantisAudioProcessorEditor& e) { e.toggleGameOverlay(); }, false },
    };

    for (const auto& c : cases)
    {
        auto& e = openRecordingEditor();
        c.open (e);
        // The key counts as handled even though the snapshot is refused.
        if (c.byKey)
            EXPECT_TRUE (e.keyPressed (juce::KeyPress ('e', {}, 'e'), &e)) << c.panel;
        else
            e.getHeader()->onSnapshot();

        // The hint names the key even when the request came through the pill.
        EXPECT_EQ (shownHint(), "KEY E: Close the panel first") << c.panel;
        EXPECT_TRUE (pngsIn (snapshots).isEmpty()) << c.panel;
        EXPECT_TRUE (launches.empty()) << c.panel;
        EXPECT_TRUE (withdrawals.empty()) << c.panel << ": this toast stays until the next snapshot";
        closeEditor();
        // Runs messages still queued after closing, so they cannot spill over into the next
        // panel's case.
        dispatchPendingMessages();
    }
}

TEST_F (EditorSnapshotCommands, ASavedSnapshotIsRevealedAndItsToastWithdrawnLater)
{
    home.getChildFile ("Pictures").createDirectory();
    const auto snapshots = home.getChildFile ("Pictures/Orvantis");
    auto& e = openRecordingEditor();

    ASSERT_NE (e.getHeader(), nullptr);
    // A click on the SNAPSHOT pill, through JUCE's mouse entry points.
    auto& pill = e.getHeader()->snapshotPill;
    // A width is enough when the pill is not on screen, since the click position is worked out
    // from its size.
    ASSERT_TRUE (pill.isShowing() || pill.getWidth() > 0);
    clickAt (pill, (float) pill.getWidth() * 0.5f, (float) pill.getHeight() * 0.5f);
    ASSERT_EQ (pngsIn (snapshots).size(), 1);
    EXPECT_EQ (shownHint(), "KEY E: Saved to Pictures/Orvantis");
    // Has to stop the test on failure, because the next line indexes the first launch.
    ASSERT_EQ (launches.size(), 1u);
    // The folder is opened, not the picture itself. The command is the one used on Linux desktops.
    EXPECT_EQ (launches[0].joinIntoString ("|"), "xdg-open|" + snapshots.getFullPathName());
    ASSERT_EQ (delays, std::vector<int> { 2500 });

    // A second snapshot in the same second replaces the first toast; the first withdrawal then
    // removes the second toast early, as the handle is reset whatever it holds.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('e', {}, 'e'), &e));
    // Two files prove that the second snapshot got a name of its own and did not overwrite the
    // first.
    EXPECT_EQ (pngsIn (snapshots).size(), 2);
    EXPECT_EQ (e.getHintManager().getNumEntries(), 1);
    ASSERT_EQ (withdrawals.size(), 2u);

    withdrawals[0]();
    EXPECT_EQ (e.getHintManager().getNumEntries(), 0);
    EXPECT_EQ (shownHint(), "HOVER: To see tooltips");

    // A withdrawal that comes after the editor closed touches nothing.
    closeEditor();
    withdrawals[1]();
}

TEST_F (EditorSnapshotCommands, AFailedWriteSaysSoAndLeavesNoFile)
{
    // A plain file where the snapshot folder would be: it cannot be made.
    home.getChildFile ("Pictures").createDirectory();
    const auto blocker = home.getChildFile ("Pictures/Orvantis");
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));
    auto& e = openRecordingEditor();

    e.takeSnapshot();
    EXPECT_EQ (shownHint(), "KEY E: Snapshot failed to save");
    // The failed save must leave the user's file as it was.
    EXPECT_TRUE (blocker.existsAsFile());
    // Searches the parent, where a picture might have landed instead.
    EXPECT_TRUE (pngsIn (home.getChildFile ("Pictures")).isEmpty());
    EXPECT_TRUE (launches.empty());
    EXPECT_TRUE (withdrawals.empty()) << "the failure stays until the next snapshot";
}

TEST_F (EditorSnapshotCommands, TheCaptionNamesViewAndChannelModeAndSummarisesOnlyTheSpectrum)
{
    struct Case
    {
        int viewMode, channelMode;
        const char* view;
        const char* channel;
        const char* details;
    };
    // The last row returns to the spectrum after two other views, so the details must come back
    // and not stay empty.
    const Case cases[] = {
        { 0, 0, "Spectrum", "Mid/Side", "FFT 8192  |  Slope 4.5 dB/oct  |  -90..3 dB" },
        { 1, 1, "Oscilloscope", "Left/Right", "" },
        { 2, 2, "Waterfall", "Tonal/Transient", "" },
        { 0, 3, "Spectrum", "Mono (L+R)", "FFT 8192  |  Slope 4.5 dB/oct  |  -90..3 dB" },
    };

    auto& e = openRecordingEditor();
    // An order is a power of two: 2^13 = 8192, the size in the caption. These values stay set for
    // all rows, so the empty details come from the view and not from missing settings.
    e.getAnalyzer().setFftOrder (13);
    e.getAnalyzer().setSlopeDb (4.5f);
    e.getAnalyzer().setDbRange (-90.0f, 3.0f);

    for (const auto& c : cases)
    {
        e.setViewMode (c.viewMode);
        e.getFooter().channelPill.setSelectedIndex (c.channelMode);
        const auto caption = e.makeSnapshotCaption();
        EXPECT_EQ (caption.version, "1.3.8");
        EXPECT_EQ (caption.view, c.view);
        EXPECT_EQ (caption.channelMode, c.channel);
        EXPECT_EQ (caption.details, c.details) << c.view;
    }
}

//==============================================================================
TEST_F (EditorSnapshotCommands, TheSaveDialogsNameIsTrimmedAndOnlyAWrittenPresetCounts)
{
    auto& e = openRecordingEditor();

    struct Case { int result; const char* typed; bool saved; };
    // The rows share one editor and one folder. Only the last may write, so the single file and
    // single event found afterwards also clear the first two.
    const Case cases[] = {
        { 0, "Live", false },        // Cancel
        { 1, "   ", false },         // a blank name saves nothing
        { 1, "  Live  ", true },
    };
    for (const auto& c : cases)
    {
        // The quotes make blanks visible in a failure message.
        EXPECT_EQ (e.savePresetNamed (c.result, c.typed), c.saved) << "'" << c.typed << "'";
    }

    // Matches any file name, so a stray temporary file would be counted too.
    const auto written = presetFolder().findChildFiles (juce::File::findFiles, false, "*");
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (written[0].getFileName(), "Live.xml");
    auto xml = juce::parseXML (written[0]);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Preset"));
    EXPECT_NE (xml->getChildByName ("Parameters"), nullptr);

    EXPECT_EQ (e.getPresetManager().getCurrentPresetName(), "Live");
    // Compares the start only, as the button may show more after the name.
    EXPECT_TRUE (e.getHeader()->presetPill.getButtonText().startsWith ("Live"));
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].name, "preset_saved");
    EXPECT_EQ (events[0].params["name"], "Live");
}

TEST_F (EditorSnapshotCommands, AFailedPresetWriteQueuesNoEventAndKeepsTheName)
{
    // A plain file where the preset folder would be: nothing can be written into it.
    presetFolder().getParentDirectory().createDirectory();
    // The parent had to be created first, since SetUp removed it.
    ASSERT_TRUE (presetFolder().replaceWithText ("in the way"));
    auto& e = openRecordingEditor();

    EXPECT_FALSE (e.savePresetNamed (1, "Live"));
    EXPECT_TRUE (events.empty());
    // The name changes only after a successful write, so it is still the one a fresh editor shows.
    EXPECT_EQ (e.getPresetManager().getCurrentPresetName(), "Init");
    EXPECT_TRUE (presetFolder().existsAsFile());
}

} // namespace
