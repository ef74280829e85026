// The reference strip driven as the editor and the user drive it: loading, failing, the loop fit,
// the loudness match, the trim drag, the player's level and the hover hints.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ReferenceTestFixtures.h"
#include "support/SettingsFileFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/reference/ReferencePanel.h"

using namespace orvantis::test;

namespace
{
// Wires a panel to a real player and to a mix whose loudness the tests set. Time moves only as the
// tests call timerCallback, so what a call does at once can be told from what a finished job
// brings later.
class ReferencePanelTest : public SettingsFileFixture
{
protected:
    FixtureFolder folder;
    // The player and the mix stand above the panel, which works on them, so that they outlive it.
    ReferencePlayer player;
    FakeMixLoudness mix;
    std::unique_ptr<ReferencePanel> panel;
    // What onLoaded reported, in order; one successful load is expected as false, then true.
    std::vector<bool> loads;
    int stateChanges = 0;

    void SetUp() override
    {
        // The base fixture is set up first and taken down last, so the panel lives wholly within
        // it.
        SettingsFileFixture::SetUp();
        player.prepare (48000.0);
        panel = std::make_unique<ReferencePanel> (player, mix);
        // The layout checks count from this width: a position written as 1100 - n lies n pixels
        // from the right edge.
        panel->setSize (1100, 56);
        // The same rate the player was prepared with, so a clip's length in frames is its seconds
        // times 48000.
        panel->getHostSampleRate = [] { return 48000.0; };
        panel->onLoaded = [this] (bool ok) { loads.push_back (ok); };
        panel->onStateChanged = [this] { ++stateChanges; };
    }

    void TearDown() override
    {
        // Does nothing when a test has already destroyed the panel itself.
        panel.reset();
        SettingsFileFixture::TearDown();
    }

    juce::File writeNoise (const juce::String& name, double seconds, float gain)
    {
        const auto file = folder.file (name);
        writeWithJuce (file, makePinkNoise (48000, seconds, gain), 48000, 24);
        return file;
    }

    /** Runs the strip's timer until the load has ended and the loop's clip has reached the player. */
    bool tickUntilPlaying (double seconds = 30.0)
    {
        // The steady clock does not jump when the system time is set, so the limit holds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            panel->timerCallback();
            // Two jobs have to finish: the load, which makes the file info ok, and then the
            // region, whose clip goes to the player. Either one alone is not enough.
            if (panel->getFileInfo().ok && player.hasClip())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        // A load that fails also ends here, after the whole time, as only success leaves the loop
        // early. Tests of failing files therefore need a loop of their own.
        return false;
    }
};
} // namespace

TEST_F (ReferencePanelTest, LoadsAFileFitsTheLoopAndHandsTheClipToThePlayer)
{
    const auto file = writeNoise ("a-long-name-for-a-reference.wav", 25.0, 0.3f);
    // Lies wholly beyond the 25 s file written above, so it cannot be kept and the load has to fit
    // it.
    panel->getWaveform().setLoopSilently (100.0, 130.0);  // as restored from a longer file

    panel->restoreReferenceFile (file.getFullPathName());
    // Everything from here to the first tick is what the call sets by itself, before any result
    // has been picked up.
    EXPECT_TRUE (panel->keepSourceOnLoad);
    EXPECT_EQ (panel->getWaveform().getStatusText(), "Reading...");
    // The 31 characters of the name are cut to the first 19 and three dots.
    EXPECT_EQ (panel->getFileNamePill().getButtonText(), "a-long-name-for-a-r...");
    EXPECT_TRUE (panel->getClearPill().isVisible());
    // There is no loudness to match yet; the toggle is enabled once the load has succeeded.
    EXPECT_FALSE (panel->getMatchToggle().isEnabled());
    EXPECT_EQ (getRecentReferenceFiles(), juce::StringArray (file.getFullPathName()));
    EXPECT_EQ (getReferenceBrowseFolder(), folder.folder.getFullPathName());

    ASSERT_TRUE (tickUntilPlaying());
    EXPECT_EQ (loads, std::vector<bool> ({ false, true }));
    // Nothing of 100 to 130 s falls inside the file, so the loop becomes the whole of it, 0 to 25
    // s.
    EXPECT_DOUBLE_EQ (panel->getLoopStart(), 0.0);
    EXPECT_DOUBLE_EQ (panel->getLoopEnd(), 25.0);
    EXPECT_TRUE (panel->getMatchToggle().isEnabled());
    EXPECT_EQ (player.getClipLength(), 25 * 48000);
    // The player must get the loudness the loader measured for the file, since the match offset is
    // computed from it.
    EXPECT_FLOAT_EQ (player.getClipLoudness(), panel->getFileInfo().loudness);
    EXPECT_GT (stateChanges, 0);

    // Clearing forgets the file and the source rule, and stops the player.
    panel->clearReference();
    EXPECT_FALSE (panel->keepSourceOnLoad);
    EXPECT_FALSE (player.hasClip());
    EXPECT_EQ (panel->getFileNamePill().getButtonText(), "No reference file");
    EXPECT_FALSE (panel->getClearPill().isVisible());
    EXPECT_EQ (panel->getWaveform().getStatusText(), "Drop an audio file here or click to browse");
    // Clearing reports through onLoaded too, as a load that is not ok.
    EXPECT_EQ (loads.back(), false);
}

TEST_F (ReferencePanelTest, TheClearPillAppearsAtItsFullSizeInTheFirstLayout)
{
    const auto loadable = writeNoise ("short.wav", 1.0, 0.3f);
    // The first path fails at once and the second starts a job; the pill has to appear in both
    // cases.
    const juce::String paths[] = { folder.file ("missing.wav").getFullPathName(), loadable.getFullPathName() };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.toStdString());
        // Hides the pill again, so that each round sees it appear anew.
        panel->clearReference();
        panel->openReferenceFile (path);
        auto& clear = panel->getClearPill();
        ASSERT_TRUE (clear.isVisible());
        // No tick and no resize comes between opening and these checks, so opening must lay out
        // the strip itself. A pill made visible without that would keep its earlier bounds.
        EXPECT_EQ (clear.getWidth(), 28);
        EXPECT_EQ (clear.getHeight(), 28);
        EXPECT_GE (clear.getX(), panel->getFileNamePill().getRight());
        EXPECT_LE (clear.getRight(), panel->getWaveform().getX());

        // Its cross is painted inside it.
        const auto image = orvantis::test::paintToImage (clear);
        // Counts pixels with an alpha above 100 of 255, so that a faint background alone does not
        // pass for the cross.
        int inked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
        EXPECT_GT (inked, 8);
    }
}

TEST_F (ReferencePanelTest, FilesThatCannotLoadStartNoJobAndTouchNoSetting)
{
    ASSERT_EQ (::mkfifo (folder.file ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    folder.file ("notes.txt").replaceWithText ("x");
    // A known value set beforehand shows whether an open that fails writes the setting.
    setReferenceBrowseFolder ("/earlier");

    // An empty path is no error and brings back the prompt. A directory counts as not found, while
    // a pipe and a text file exist but cannot be read as audio.
    const struct { juce::String path, status; } cases[] = {
        { "", "Drop an audio file here or click to browse" },
        { folder.folder.getFullPathName(), "File not found" },
        { folder.file ("missing.wav").getFullPathName(), "File not found" },
        { folder.file ("pipe.wav").getFullPathName(), "Unsupported or unreadable file" },
        { folder.file ("notes.txt").getFullPathName(), "Unsupported or unreadable file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path.toStdString());
        panel->openReferenceFile (c.path);
        // The status must be there straight after the call, with no tick in between.
        EXPECT_EQ (panel->getWaveform().getStatusText(), c.status);
        EXPECT_EQ (panel->getFilePath(), c.path);

        for (int i = 0; i < 20; ++i)
            panel->timerCallback();
        EXPECT_EQ (panel->getWaveform().getStatusText(), c.status);  // no job came back with anything
        EXPECT_FALSE (player.hasClip());
        EXPECT_TRUE (getRecentReferenceFiles().isEmpty());
        EXPECT_EQ (getReferenceBrowseFolder(), "/earlier");
    }

    // A file whose content no reader takes fails through the loader.
    const auto bad = folder.file ("bad.wav");
    // The .wav name gets it past the checks made on opening, so that the content is what fails.
    bad.replaceWithText ("not audio at all");
    panel->openReferenceFile (bad.getFullPathName());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    // Ends once the status is no longer "Reading...", or after 20 s. tickUntilPlaying would not
    // do, as it waits for a success.
    while (panel->getWaveform().getStatusText() == "Reading..." && std::chrono::steady_clock::now() < deadline)
    {
        panel->timerCallback();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_EQ (panel->getWaveform().getStatusText(), "Unsupported or unreadable file");
    EXPECT_EQ (loads.back(), false);
}

TEST_F (ReferencePanelTest, MatchesTheReferenceToTheMixUnlessListening)
{
    const auto file = writeNoise ("ref.wav", 15.0, 0.3f);
    bool listening = false;
    // Captured by reference, so changing the variable below changes what the panel is told.
    panel->isListeningToReference = [&] { return listening; };

    panel->openReferenceFile (file.getFullPathName());
    ASSERT_TRUE (tickUntilPlaying());
    const float reference = player.getClipLoudness();
    // The offsets below are differences from this value, so it must be a real reading and not one
    // at the floor.
    ASSERT_GT (reference, -60.0f);

    // The offset is the mix minus the reference: with a reference at -20, a mix at -25 gives -5
    // dB. The trim is still 0, so the player gets the same -5.
    mix.integrated = reference - 5.0f;
    panel->updateLoudnessMatch (true);
    EXPECT_NEAR (panel->getMatchOffsetDb(), -5.0f, 1e-4f);
    EXPECT_NEAR (player.getTrimDb(), -5.0f, 1e-4f);

    // The periodic match waits while the user listens; a MATCH click still recomputes.
    listening = true;
    // The mix rises by 8 dB, from 5 below the reference to 3 above it. The ticks must leave the
    // offset at -5, and only the clicks move it to 3.
    mix.integrated = reference + 3.0f;
    for (int i = 0; i < 61; ++i)
        panel->timerCallback();
    EXPECT_NEAR (panel->getMatchOffsetDb(), -5.0f, 1e-4f);
    panel->getMatchToggle().triggerClick();
    panel->getMatchToggle().triggerClick();  // off, then on: forced both times
    // triggerClick only queues the click, so neither has taken effect before the messages are
    // dispatched.
    dispatchPendingMessages();
    EXPECT_TRUE (panel->isMatchingLoudness());
    EXPECT_NEAR (panel->getMatchOffsetDb(), 3.0f, 1e-4f);

    // A mix reading at the floor or no number leaves the offset; MATCH off gives 0.
    mix.integrated = std::nanf ("");
    panel->updateLoudnessMatch (true);
    EXPECT_NEAR (panel->getMatchOffsetDb(), 3.0f, 1e-4f);
    // Both offsets at their limits keep the player's level within 36 dB.
    mix.integrated = reference + 40.0f;
    // The trim of 20 is held to 12, and the match offset stops at 24 although the mix is 40 dB
    // louder. Together they give the player 36.
    panel->setTrimDb (20.0f);
    panel->updateLoudnessMatch (true);
    EXPECT_FLOAT_EQ (player.getTrimDb(), 36.0f);

    panel->setMatchLoudness (false);
    EXPECT_FLOAT_EQ (panel->getMatchOffsetDb(), 0.0f);
    // The match adds nothing any more, which leaves the limited trim of 12 on its own.
    EXPECT_FLOAT_EQ (player.getTrimDb(), 12.0f);
    EXPECT_FALSE (panel->isMatchingLoudness());
}

TEST_F (ReferencePanelTest, TrimDragsAtATenthOfADbPerPixelWithinTwelve)
{
    const auto box = panel->getTrimBoxBounds();
    // The box spans x = 976 to 1032 over the full height of 56. The close pill after it spans 1060
    // to 1088 and is centred, with (56 - 28) / 2 = 14 pixels above and below.
    EXPECT_EQ (box, juce::Rectangle<int> (1100 - 124, 0, 56, 56));
    // The layout leaves the trim read-out its gap between MATCH and the right divider.
    EXPECT_EQ (panel->getClosePill().getBounds(), juce::Rectangle<int> (1100 - 12 - 28, 14, 28, 28));
    // The toggle ends at 968 or before, at least 8 pixels to the left of the trim box.
    EXPECT_LE (panel->getMatchToggle().getRight(), 1100 - 132);

    const float x = (float) box.getCentreX();
    panel->mouseDown (makeMouseEvent (*panel, x, 40.0f));
    // JUCE's drag event carries the press position; build it as a real drag would.
    const auto press = makeMouseEvent (*panel, x, 40.0f);
    // Every drag keeps the press at y = 40, so its distance is y - 40 however many drags came
    // before.
    auto drag = [&] (float y) {
        const juce::MouseEvent e (press.source, { x, y }, press.mods, press.pressure, press.orientation, press.rotation,
                                  press.tiltX, press.tiltY, panel.get(), panel.get(), press.eventTime, { x, 40.0f },
                                  press.eventTime, 1, false);
        panel->mouseDrag (e);
    };

    // From 40 up to 10 is 30 pixels, and 30 * 0.1 = 3 dB; upwards is louder. The next drag covers
    // 540 pixels, which would be 54 dB, and stops at 12.
    drag (10.0f);
    EXPECT_FLOAT_EQ (panel->getTrimDb(), 3.0f);
    EXPECT_FLOAT_EQ (player.getTrimDb(), 3.0f);
    drag (-500.0f);
    EXPECT_FLOAT_EQ (panel->getTrimDb(), 12.0f);
    // Taken after the drags, so that the check counts only what the release reports: exactly one
    // change.
    const int before = stateChanges;
    panel->mouseUp (makeMouseEvent (*panel, x, -500.0f, {}));
    EXPECT_EQ (stateChanges, before + 1);

    // A press outside the trim box does not drag; values that are no numbers give 0.
    panel->mouseDown (makeMouseEvent (*panel, 300.0f, 40.0f));
    drag (100.0f);
    EXPECT_FLOAT_EQ (panel->getTrimDb(), 12.0f);
    // Comparisons with a NaN are false, so limiting to the range cannot be relied on to remove
    // one; it has to come out as 0.
    panel->setTrimDb (std::nanf (""));
    EXPECT_FLOAT_EQ (panel->getTrimDb(), 0.0f);
    panel->setTrimDb (-40.0f);
    EXPECT_FLOAT_EQ (panel->getTrimDb(), -12.0f);
}

TEST_F (ReferencePanelTest, SourceTogglesLoopRegionAndHints)
{
    // The second argument says whether the sidechain can be chosen. It enables that toggle
    // separately from which source is shown as on.
    panel->setSourceToggles (referenceSourceFile, false);
    EXPECT_FALSE (panel->getSidechainToggle().getToggleState());
    EXPECT_TRUE (panel->getFileToggle().getToggleState());
    EXPECT_FALSE (panel->getSidechainToggle().isEnabled());
    panel->setSourceToggles (referenceSourceSidechain, true);
    EXPECT_TRUE (panel->getSidechainToggle().getToggleState());
    EXPECT_FALSE (panel->getFileToggle().getToggleState());
    EXPECT_TRUE (panel->getSidechainToggle().isEnabled());

    std::vector<int> sources;
    // The source is stored as its int value, which is 0 for the sidechain. That toggle is already
    // on when it is clicked, and the click is still reported.
    panel->onSourceChanged = [&] (ReferenceSource s) { sources.push_back (s); };
    panel->getSidechainToggle().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (sources, std::vector<int> ({ 0 }));

    // Restored loop values are kept as given, but values that are no numbers are ignored.
    panel->setLoopRegion (12.0, 40.0);
    EXPECT_DOUBLE_EQ (panel->getLoopStart(), 12.0);
    // Start and end are taken or refused as a pair: the valid 50 and the valid 1 must not get in
    // beside a value that is no finite number.
    panel->setLoopRegion (std::nan (""), 50.0);
    panel->setLoopRegion (1.0, HUGE_VAL);
    EXPECT_DOUBLE_EQ (panel->getLoopStart(), 12.0);
    EXPECT_DOUBLE_EQ (panel->getLoopEnd(), 40.0);

    HintManager hints;
    panel->setHintManager (&hints);
    const struct { juce::Component* component; const char* keys; const char* text; } cases[] = {
        { &panel->getWaveform(), "CLICK", "Browse for a reference file" },
        { &panel->getClosePill(), "CLICK | KEY B", "Hide the reference panel" },
        { &panel->getFileNamePill(), "CLICK", "Open a reference file  |  Recent files" },
        { &panel->getMatchToggle(), "CLICK", "Match reference loudness to your mix" },
        { panel.get(), "DRAG", "Reference trim  |  Drop a file to load" },
    };
    for (const auto& c : cases)
    {
        // The event names the part under the mouse but goes to the panel's own handler, which
        // picks the hint by that component. The last case is the panel itself.
        panel->mouseEnter (makeMouseEvent (*c.component, 2.0f, 2.0f));
        EXPECT_EQ (hints.getTopContent().keys, c.keys);
        EXPECT_EQ (hints.getTopContent().text, c.text);
        // Entering the next part without leaving the previous one must replace the hint, not stack
        // a second one.
        EXPECT_EQ (hints.getNumEntries(), 1);
    }
    panel->mouseExit (makeMouseEvent (*panel, 2.0f, 2.0f));
    EXPECT_EQ (hints.getNumEntries(), 0);
    panel.reset();  // before the hint service goes
}
