/*
 * Drives an editor by hand against a live processor and checks that the two agree on view, preset
 * name, reference source, theme and audio sinks. State flows both ways through the processor's
 * display tree: a tick or a close writes the editor's values into it, while a restore changes the
 * tree first and reaches the editor through a queued change message. Until that message is
 * dispatched the editor must not write, or its old values would replace the restored ones. The
 * order of restore, tick, dispatch and close is therefore what many of the tests are about. The
 * fixture's processor outlives each editor, so the effects of closing can be read from it
 * afterwards.
 */
#include <cmath>

#include "processor/PluginState.h"
#include "state/StateIds.h"
#include "ui/editor/EditorTestHelpers.h"

namespace
{
using orvantis::test::EditorFixture;
using orvantis::test::dispatchPendingMessages;

// Adds saved-state helpers to the shared fixture. The state comes from a processor of its own, so
// the one under test meets it only as bytes, as it would from a host.
class EditorStateExchange : public EditorFixture
{
protected:
    /** A saved state whose "Display" tree shows the waterfall under the preset name "Mix". */
    static juce::MemoryBlock savedStateShowingTheWaterfall()
    {
        OrvantisAudioProcessor source;
        // View 2 differs from the view 0 of a freshly opened editor, and "Mix" from its "Init", so
        // a value that was lost or overwritten shows up in the checks.
        source.displayState.setProperty (StateIds::viewMode, 2, nullptr);
        source.displayState.setProperty (StateIds::presetName, "Mix", nullptr);
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    // The processor's display tree holds the new values as soon as this returns. An open editor
    // follows only once pending messages are dispatched, which lets a test act in between.
    void restore (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
};

TEST_F (EditorStateExchange, EachTickWritesTheViewModeAndPresetNameIntoTheProcessor)
{
    auto& e = openEditor();
    // Calls the callback a pick in the pill would trigger. The editor switches at once; the tree
    // is checked only after the tick below.
    e.getFooter().viewPill.onChange (1);
    EXPECT_EQ (e.getViewMode(), 1);

    e.pollState();
    EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::viewMode), 1);
    EXPECT_EQ (processor.displayState.getProperty (StateIds::presetName).toString(), "Init");
}

TEST_F (EditorStateExchange, ARestoreSurvivesTheNextTickAndItsChangeMessageAppliesIt)
{
    auto& e = openEditor();
    // Listening is requested first so that the restore has something to end: it must be off once
    // the message has been applied.
    e.setReferenceListening (true);
    restore (savedStateShowingTheWaterfall());

    e.pollState();  // the change message is still queued
    // The editor still shows view 0 here. Had this tick written as usual, 0 would have replaced
    // the restored 2 and the queued message would then have applied the wrong view.
    EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::viewMode), 2);
    EXPECT_EQ (e.getViewMode(), 0);

    // Delivers the queued change message. Only now do the view, the footer and the preset name
    // follow the tree.
    dispatchPendingMessages();
    EXPECT_EQ (e.getViewMode(), 2);
    EXPECT_TRUE (e.getWaterfall().isVisible());
    EXPECT_FALSE (e.getAnalyzer().isVisible());
    EXPECT_EQ (e.getFooter().getViewMode(), 2);
    EXPECT_FALSE (processor.listenToGhost.load());
    EXPECT_EQ (e.getPresetManager().getCurrentPresetName(), "Mix");

    e.pollState();  // from now on the editor writes again
    // This holds only if the editor really took over the restored values: with its old view it
    // would write 0 back at this tick.
    EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::viewMode), 2);
    EXPECT_EQ (processor.displayState.getProperty (StateIds::presetName).toString(), "Mix");
}

TEST_F (EditorStateExchange, ClosingWhileARestoreIsQueuedKeepsTheRestoredTree)
{
    // The editor has to be open before the restore, so that a change is waiting for it when it
    // closes.
    openEditor();
    restore (savedStateShowingTheWaterfall());
    // The closing editor still holds view 0 and "Init". Its usual write on closing has to be left
    // out here, or the restored session would be lost.
    closeEditor();
    // The queue is emptied after the editor has gone, so a late message must neither reach it nor
    // alter the tree.
    dispatchPendingMessages();

    EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::viewMode), 2);
    EXPECT_EQ (processor.displayState.getProperty (StateIds::presetName).toString(), "Mix");
}

// A reference file that is away for now (an unmounted drive) must still be named in the next
// save, after the editor's ticks and after it closed.
TEST_F (EditorStateExchange, AMissingReferenceFileKeepsItsPathInTheSavedState)
{
    // Built below the temp directory to get an absolute path on each platform. The check that
    // follows makes sure nothing exists there.
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("unmounted/drive/mix.wav");
    ASSERT_FALSE (missing.exists());
    {
        OrvantisAudioProcessor source;
        source.displayState.setProperty (StateIds::refFilePath, missing.getFullPathName(), nullptr);
        source.displayState.setProperty (StateIds::refPanelVisible, true, nullptr);
        juce::MemoryBlock block;
        source.getStateInformation (block);
        // Restored before an editor exists, so the editor finds the missing file's path when it
        // opens rather than through a change while it is open.
        restore (block);
    }

    auto& e = openEditor();
    dispatchPendingMessages();
    EXPECT_EQ (e.getReferencePanel().getFilePath(), missing.getFullPathName());
    EXPECT_EQ (e.getReferencePanel().getWaveform().getStatusText(), "File not found");
    EXPECT_EQ (e.getReferencePanel().getFileNamePill().getButtonText(), "mix.wav");
    // Each tick may write the panel's path back into the tree. If the failed load had emptied that
    // path, these ticks would erase it from the session.
    for (int i = 0; i < 3; ++i)
        e.pollState();
    closeEditor();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Reads the serialised bytes instead of the live tree, so the check covers what a host would
    // actually store.
    const auto root = PluginState::parseStateBlock (saved.getData(), (int) saved.getSize());
    ASSERT_NE (root, nullptr);
    const auto* display = root->getChildByName (StateIds::display);
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getStringAttribute (StateIds::refFilePath), missing.getFullPathName());
    EXPECT_EQ (display->getIntAttribute (StateIds::refSource), 1);
}

TEST_F (EditorStateExchange, ClosingWritesTheDisplayStateWhenNothingIsPending)
{
    auto& e = openEditor();
    // No tick runs between this change and the close, so the 1 expected in the tree cannot come
    // from a tick.
    e.setViewMode (1);
    e.getFooter().setViewMode (1);
    closeEditor();
    EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::viewMode), 1);
}

TEST_F (EditorStateExchange, AnEditorOpenedOnASavedStateShowsItsView)
{
    // Set before the editor is created. Nothing is dispatched or ticked afterwards, so the editor
    // has to read the tree while it opens.
    processor.displayState.setProperty (StateIds::viewMode, 1, nullptr);
    processor.displayState.setProperty (StateIds::presetName, "Live", nullptr);
    auto& e = openEditor();
    EXPECT_EQ (e.getViewMode(), 1);
    EXPECT_TRUE (e.getOscilloscope().isVisible());
    EXPECT_EQ (e.getHeader()->presetPill.getButtonText(), "Live");
}

TEST_F (EditorStateExchange, SwitchingViewsShowsOneViewAndTheAnalyserPillsOnlyForTheSpectrum)
{
    auto& e = openEditor();
    // A new editor starts in view 0, so beginning with 1 makes each step a real change, and ending
    // with 0 shows that the hidden pills and dividers come back.
    for (int mode : { 1, 2, 0 })
    {
        SCOPED_TRACE (mode);
        e.setViewMode (mode);
        EXPECT_EQ (e.getAnalyzer().isVisible(), mode == 0);
        EXPECT_EQ (e.getOscilloscope().isVisible(), mode == 1);
        EXPECT_EQ (e.getWaterfall().isVisible(), mode == 2);
        for (auto* pill : e.getHintBar().pills())
            EXPECT_EQ (pill->isVisible(), mode == 0);
        for (auto& divider : e.getHintBar().dividers)
            EXPECT_EQ (divider.isVisible(), mode == 0);
    }
}

TEST_F (EditorStateExchange, ATextScaleChangeTakesEffectWithinOneTick)
{
    auto& e = openEditor();
    e.showPreferences();
    // Sets a process-wide value without telling the editor; the open preferences panel is expected
    // to follow at the next tick. A scale of 1.3 selects entry 3, and 1.1 below selects entry 2.
    Typography::setTextScale (1.3f);
    e.pollState();
    EXPECT_EQ (e.getOverlays().getPreferencePanel()->getDisplayPage().textSizeBox.getSelectedId(), 3);

    Typography::setTextScale (1.1f);
    e.pollState();
    EXPECT_EQ (e.getOverlays().getPreferencePanel()->getDisplayPage().textSizeBox.getSelectedId(), 2);
}

TEST_F (EditorStateExchange, TheTickHandsTheHostTempoToTheScopeAndAsksForTheLoopAfterARateChange)
{
    auto& e = openEditor();
    processor.hostBpm = 96.0;
    // Opening the editor may already have asked for an analysis, so the checks count from here.
    // The first tick, at an unchanged rate, must add none.
    const int requests = e.getReferencePanel().getLoopAnalysisRequestCount();
    e.pollState();
    EXPECT_DOUBLE_EQ (e.getOscilloscope().getBpm(), 96.0);
    EXPECT_EQ (e.getReferencePanel().getLoopAnalysisRequestCount(), requests);

    // Changes the rate the processor reports from 48000 to 44100 without preparing it again. The
    // tick has to notice the difference itself and ask exactly once.
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    e.pollState();
    EXPECT_EQ (e.getReferencePanel().getLoopAnalysisRequestCount(), requests + 1);
}

TEST_F (EditorStateExchange, TheHintBarShowsTheTopHintOrTheDefaults)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getHintBar().currentHint.keys, "HOVER");
    EXPECT_EQ (e.getHintBar().currentHint.text, "To see tooltips");
}

// The REF pill's text for source names of every length.
TEST (ReferenceLabel, NamesArePaddedOrCutToNinePlaces)
{
    // Nine characters follow "REF" and two spaces, so each label is 14 long. Shorter names are
    // filled with spaces and a name of nine stays whole. A longer one keeps six characters and
    // gets three dots: "song.final" has ten and becomes "song.f...".
    const struct { const char* name; const char* label; } cases[] {
        { "NO SOURCE", "REF  NO SOURCE" },
        { "SIDECHAIN", "REF  SIDECHAIN" },
        { "kick", "REF  kick     " },
        { "", "REF           " },
        { "song.final", "REF  song.f..." },
        { "123456789", "REF  123456789" },
        { "Reference Mixdown", "REF  Refere..." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatReferenceLabel (c.name), juce::String (c.label)) << c.name;
}

TEST_F (EditorStateExchange, TheReferencePillNamesTheSourceThatPlays)
{
    auto& e = openEditor();
    // The inner dot matters: only the last extension may be dropped, which leaves "song.final" as
    // the name to shorten.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("song.final.wav");
    {
        juce::AudioBuffer<float> silence (2, 4800);
        silence.clear();
        // A JUCE output stream opens an existing file at its end, so a leftover from an earlier
        // run would stay in front of the new data.
        file.deleteFile();
        // The writer owns the stream and completes the file when it is destroyed at the end of
        // this block, before the panel is given the path.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
    }
    e.getReferencePanel().restoreReferenceFile (file.getFullPathName());

    e.updateSourceIcons();
    // The panel has been given a path, but this test has not yet handed the player a clip and no
    // ghost source is announced, so there is nothing to name.
    EXPECT_EQ (e.getFooter().refPill.getButtonText(), "REF  NO SOURCE");

    e.getFooter().setGhostSourceAvailable (true);
    e.updateSourceIcons();
    EXPECT_EQ (e.getFooter().refPill.getButtonText(), "REF  SIDECHAIN");
    EXPECT_FALSE (e.getReferencePanel().getFileToggle().getToggleState());

    // Hands a silent clip straight to the player, which takes ownership, so the test need not wait
    // for the file to load.
    auto clip = std::make_unique<ReferenceClip>();
    clip->buffer.setSize (2, 4800);
    clip->buffer.clear();
    processor.referencePlayer.setClip (std::move (clip));
    e.setReferenceSource (referenceSourceFile);
    EXPECT_EQ (e.getFooter().refPill.getButtonText(), "REF  song.f...");
    EXPECT_TRUE (e.getReferencePanel().getFileToggle().getToggleState());
    EXPECT_FALSE (e.getReferencePanel().getSidechainToggle().getToggleState());
    EXPECT_FALSE (e.getReferencePanel().getSidechainToggle().isEnabled());
}

TEST_F (EditorStateExchange, TheAnimationIdlesWhileTheEditorIsNotShowing)
{
    // Has to be in the settings before the editor is created, so that it opens with this theme.
    writeRawSettings ({ { "uiTheme", "3" } });  // a theme with its own animated picture
    auto& e = openEditor();
    EXPECT_EQ (e.getAnimationIntervalMs(), 500);

    // Visible but in no window (as when minimised or not yet shown): no fast ticks, no repaints.
    e.tickBackgroundAnimation();
    EXPECT_EQ (e.getAnimationIntervalMs(), 500);
    // Shows that the slow interval is not simply due to there being no picture to animate.
    EXPECT_TRUE (SkinBackground::getInstance().hasPicture());

    e.setVisible (false);
    e.tickBackgroundAnimation();
    EXPECT_EQ (e.getAnimationIntervalMs(), 500);
}

TEST_F (EditorStateExchange, AuditionFiltersStopFilteringWhenTheEditorCloses)
{
    auto& e = openEditor();

    // A band audition at 8 kHz held while the editor closes: a 100 Hz tone must come back.
    e.getAnalyzer().onAuditionChanged (true, 8000.0f, 4.0f, false);
    e.getAnalyzer().onDragAudition (true, 8000.0f, 4.0f);

    // Plays 40 blocks of a 100 Hz sine with amplitude 0.5 and returns the RMS of the left output.
    // The phase starts at zero on each call, so both measurements get the same input.
    auto rmsOfTone = [this]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double phase = 0.0, sum = 0.0;
        int n = 0;
        for (int block = 0; block < 40; ++block)
        {
            for (int i = 0; i < 512; ++i)
            {
                const float s = 0.5f * (float) std::sin (phase);
                phase += 2.0 * juce::MathConstants<double>::pi * 100.0 / 48000.0;
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            processor.processBlock (buffer, midi);
            // The first 20 blocks, 10240 samples or about 0.21 s, let the filters settle;
            // including them would mix the transition into the result. The other 20 are summed, so
            // n ends at 10240.
            if (block >= 20)
                for (int i = 0; i < 512; ++i, ++n)
                    sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
        return std::sqrt (sum / n);
    };

    // Measured before the close to prove that the audition does filter: far below 8 kHz, the tone
    // must drop from about 0.354 to under 0.05.
    EXPECT_LT (rmsOfTone(), 0.05);
    closeEditor();
    // An unfiltered sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The tolerance
    // also covers the measured span not being a whole number of periods.
    EXPECT_NEAR (rmsOfTone(), 0.5 / std::sqrt (2.0), 0.03);
}

TEST_F (EditorStateExchange, SinksAreRegisteredInOrderWithTheirKindsAndAllGoAtTeardown)
{
    auto& e = openEditor();
    ASSERT_NE (e.getSinkRegistration(), nullptr);
    const auto& sinks = e.getSinkRegistration()->getAudioSinks();
    const AudioVisualizerBase* order[] { &e.getAnalyzer(), &e.getOscilloscope(), &e.getWaterfall(),
                                         &e.getMeteringColumn().getStereoPanel(), &e.getMeteringColumn().getLoudnessPanel() };
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ (sinks.size(), std::size (order));
    for (size_t i = 0; i < sinks.size(); ++i)
    {
        EXPECT_EQ (sinks[i].view, order[i]) << i;
        // Index 3 is the stereo panel, the one view here fed with the mixed output; the loudness
        // panel after it gets the dry input like the rest.
        EXPECT_EQ (sinks[i].kind, i == 3 ? SinkKind::mixedOutput : SinkKind::dryInput) << i;
        // Compares addresses: each view must hold the processor's own lock, not one of its own.
        EXPECT_EQ (order[i]->getSinkLock(), &processor.getSinkLock()) << i;
    }
    const auto& ghosts = e.getSinkRegistration()->getGhostSinks();
    const std::vector<AudioVisualizerBase*> ghostOrder { &e.getAnalyzer(), &e.getOscilloscope(), &e.getWaterfall() };
    EXPECT_EQ (ghosts, ghostOrder);

    EXPECT_EQ (processor.getNumAudioSinks(), 5);
    EXPECT_EQ (processor.getNumGhostSinks(), 3);
    closeEditor();
    // The processor lives on after the editor, so a sink left registered would point at a
    // destroyed view.
    EXPECT_EQ (processor.getNumAudioSinks(), 0);
    EXPECT_EQ (processor.getNumGhostSinks(), 0);

    // A new editor's views get the processor's rate and its audio.
    auto& again = openEditor();
    // Prepared after the views are registered and at a rate other than the fixture's 48000, so a
    // view that kept the old rate fails below.
    processor.prepareToPlay (44100.0, 512);
    for (auto* view : std::initializer_list<AudioVisualizerBase*> { &again.getAnalyzer(), &again.getOscilloscope(), &again.getWaterfall(),
                                                                    &again.getMeteringColumn().getStereoPanel(), &again.getMeteringColumn().getLoudnessPanel() })
    {
        view->timerCallback();
        EXPECT_DOUBLE_EQ (view->getSampleRate(), 44100.0);
    }
}

TEST_F (EditorStateExchange, WithTheTestSignalOnTheAnalyserPeaksAtOneKilohertz)
{
    auto& e = openEditor();
    e.getHeader()->calPill.onClick();
    auto* calibration = e.getOverlays().getCalibrationPanel();
    ASSERT_NE (calibration, nullptr);
    // The synchronous notification runs the toggle's listeners before returning, so the parameter
    // can be read on the next line.
    calibration->enableToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_GT (processor.parameters.getRawParameterValue ("testSignalEnable")->load(), 0.5f);

    // 200 blocks of 512 samples are about 2.1 s at 48 kHz, with an analyser tick after each block.
    runBlocks (200);

    const auto& curves = e.getAnalyzer().getLiveChannel().getCurves();
    // With an empty curve the search below would return the end iterator, which must not be
    // dereferenced.
    ASSERT_FALSE (curves.primarySpectrum.empty());
    const auto peak = std::max_element (curves.primarySpectrum.begin(), curves.primarySpectrum.end());
    // Turns a bin index into a frequency. With an FFT size of 4096, for example, a bin is 11.72 Hz
    // wide and 1 kHz falls at 85.33, so a peak in bin 85 reads 996.1 Hz. Hence the tolerance of
    // one bin.
    const double binHz = 48000.0 / e.getAnalyzer().getFftSize();
    const double peakHz = (double) std::distance (curves.primarySpectrum.begin(), peak) * binHz;
    EXPECT_NEAR (peakHz, 1000.0, binHz);
    EXPECT_GT (*peak, -40.0f);
}
}

namespace
{
using orvantis::test::EditorFixture;

class EditorWiring : public EditorFixture
{
};

// The hint bar's quick settings start from the analyser and drive it with their table values.
TEST_F (EditorWiring, HintBarPillsStartFromTheAnalyserAndSetItsTableValues)
{
    auto& e = openEditor();
    auto& hints = e.getHintBar();
    auto& a = e.getAnalyzer();

    // The pill's first entry stands for order 8, so entry 3 picked below must give order 11, which
    // is 2048 points.
    EXPECT_EQ (hints.fftPill.selectedIndex, a.getFftOrder() - 8);
    EXPECT_EQ (hints.overlapPill.selectedIndex, 1);    // overlap 4
    EXPECT_EQ (hints.decayPill.selectedIndex, 2);      // decay 0.95
    EXPECT_EQ (hints.slopePill.selectedIndex, 0);
    EXPECT_EQ (hints.smoothingPill.selectedIndex, a.getSmoothingMode());

    const struct { DropdownPill* pill; int index; std::function<bool()> applied; const char* name; } picks[] {
        { &hints.fftPill, 3, [&] { return a.getFftOrder() == 11; }, "FFT" },
        { &hints.overlapPill, 5, [&] { return a.getOverlapFactor() == 64; }, "OVL" },
        { &hints.decayPill, 4, [&] { return std::abs (a.getCurveDecay() - 0.997f) < 1.0e-6f; }, "DCY" },
        { &hints.slopePill, 2, [&] { return std::abs (a.getSlopeDb() - 3.0f) < 1.0e-6f; }, "SLP" },
        { &hints.smoothingPill, 1, [&] { return a.getSmoothingMode() == 1; }, "SMT" },
    };

    for (const auto& p : picks)
    {
        // Calling an empty callback would throw, so an unconnected pill ends the test here with
        // its name.
        ASSERT_TRUE (p.pill->onChange != nullptr) << p.name;
        p.pill->onChange (p.index);
        EXPECT_TRUE (p.applied()) << p.name;
    }
}

TEST_F (EditorWiring, AThemeChangeReachesTheLookTheFooterAndTheScopeColours)
{
    auto& e = openEditor();
    // Switches the process-wide palette only; the refresh that follows carries it to the
    // components.
    setCurrentTheme (1);
    e.refreshTheme();

    EXPECT_EQ (e.getFooter().midPill.accentColour, currentPalette.primaryTrace);
    EXPECT_EQ (e.getFooter().sidePill.accentColour, currentPalette.secondaryTrace);
    EXPECT_EQ (e.getOscilloscope().primaryColour, e.getAnalyzer().getPrimaryColour());
    EXPECT_EQ (e.getOscilloscope().secondaryColour, e.getAnalyzer().getSecondaryColour());
    EXPECT_EQ (e.getOscilloscope().referencePrimaryColour, e.getAnalyzer().getReferencePrimaryColour());
    EXPECT_EQ (e.getOscilloscope().referenceSecondaryColour, e.getAnalyzer().getReferenceSecondaryColour());
    // The scope was compared with the analyser above, which would also pass if both had kept old
    // colours. This ties the analyser, and through it the scope, to the table of theme 1.
    EXPECT_EQ (e.getAnalyzer().getPrimaryColour(), getThemePalette (1).primaryTrace);
    EXPECT_EQ (e.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), getThemePalette (1).background);
}

TEST_F (EditorWiring, AThemeChangeRepaintsTheWaterfallInTheNewBackground)
{
    auto& e = openEditor();
    e.setViewMode (2);
    auto& w = e.getWaterfall();
    ASSERT_GT (w.getWidth(), 100);

    // Paints the waterfall into an image at scale 1 and reads the middle pixel, so no window or
    // repaint message is needed.
    auto centreOf = [&w]
    {
        const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    };

    // Theme 0 is set explicitly, so the comparison does not depend on the theme the editor opened
    // with.
    setCurrentTheme (0);
    e.refreshTheme();
    const auto dark = centreOf();
    setCurrentTheme (1);
    e.refreshTheme();
    const auto light = centreOf();

    // The plot with no history yet shows its background; a grid line may cross the centre, so
    // the brightness decides, which a light theme sets far apart from the dark one.
    EXPECT_NEAR (dark.getBrightness(), juce::Colour (getThemePalette (0).background).getBrightness(), 0.15f);
    EXPECT_NEAR (light.getBrightness(), juce::Colour (getThemePalette (1).background).getBrightness(), 0.15f)
        << light.toDisplayString (true);
}

TEST_F (EditorWiring, TheFooterDrivesTheWaterfallWithClampedChoices)
{
    auto& e = openEditor();
    auto& f = e.getFooter();
    auto& w = e.getWaterfall();

    // The callbacks take list positions, not values: position 7 ends at order 13, 8192 points, and
    // position 0 of the speed list below gives 30 rows per second.
    f.onWaterfallFftSizeChanged (7);
    EXPECT_EQ (w.getFftOrder(), 13);
    f.onWaterfallSpeedChanged (0);
    EXPECT_EQ (w.getRowsPerSecond(), 30);
    f.onWaterfallColourSchemeChanged (2);
    EXPECT_EQ (w.getColourScheme(), 2);
    f.onWaterfallSharpChanged (false);
    EXPECT_FALSE (w.isReassignmentEnabled());
    f.onFreezeChanged (true);
    EXPECT_TRUE (w.isFrozen());
    f.channelPill.onChange (2);
    EXPECT_EQ (w.getChannelMode(), 2);
    // No tick has run, so the channel pick must reach the tree directly from the pill's callback.
    EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::channelMode), 2);
}
}

TEST_F (EditorStateExchange, TheViewsStartWithTheGhostSwitchTheFooterShows)
{
    auto& e = openEditor();
    EXPECT_TRUE (e.getFooter().ghostPill.getToggleState());
    EXPECT_TRUE (e.getAnalyzer().isGhostVisible());

    // Changing the footer's switch must notify the analyser by itself; no tick follows before the
    // check.
    e.getFooter().setGhostState (false);
    EXPECT_FALSE (e.getAnalyzer().isGhostVisible());
}
