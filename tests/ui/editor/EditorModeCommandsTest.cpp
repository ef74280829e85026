// The mode and view commands behind the shortcut keys, typed as X11 reports them, and the
// footer, analyser and logo callbacks the editor gives its children.

#include <cmath>

#include "EditorTestHelpers.h"
#include "state/StateIds.h"
#include "support/SignalGenerators.h"

namespace
{
    using orvantis::test::EditorFixture;
    using orvantis::test::dispatchPendingMessages;

    /** A key as X11 reports it: the typed character is the key code. */
    juce::KeyPress typed (juce::juce_wchar c, juce::ModifierKeys modifiers = {})
    {
        // The character serves as both key code and text, so a shifted 1 arrives as '!' with its
        // own code, not as the code of '1' plus a shift flag.
        return juce::KeyPress ((int) c, modifiers, c);
    }

    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

    // Sends typed keys to the open editor and measures what the processor lets through.
    // openEditor() must come first in a test, because type() dereferences the editor.
    class EditorModeCommands : public EditorFixture
    {
    protected:
        void type (juce::juce_wchar c, juce::ModifierKeys modifiers = {})
        {
            // The key must be reported as consumed even when it has nothing to do in the current
            // state, as C outside the scope or P. A failure is recorded with the character, and
            // the test goes on.
            EXPECT_TRUE (editor->keyPressed (typed (c, modifiers), editor.get())) << (char) c;
        }

        // getValue() is the normalised value from 0 to 1, so a switch reads exactly 0.0f or 1.0f.
        float parameterValue (const char* id) { return processor.parameters.getParameter (id)->getValue(); }

        /** RMS of the left output over the last of several blocks of a sine through the processor. */
        float outputRmsOfSine (double hz)
        {
            // processBlock() works in place, so the buffer is filled again for each block and
            // holds the last block's output when the loop ends.
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            // 40 blocks of 512 are 20480 samples, about 0.43 s at 48 kHz. The first 39 give a
            // filter that was just switched time to settle before the level is read.
            for (int block = 0; block < 40; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, orvantis::test::sineSample (hz, 48000.0, (double) (sampleClock + i), 0.25f));
                // The clock runs on across blocks and calls, which keeps the sine's phase
                // continuous. A jump would be a click with energy at many frequencies, and a
                // band-pass far from the tone would let part of it through.
                sampleClock += 512;
                processor.processBlock (buffer, midi);
            }
            return buffer.getRMSLevel (0, 0, 512);
        }

        // Samples sent so far. Tests share no fixture object, so each one starts again at 0.
        juce::int64 sampleClock = 0;
    };
}

TEST_F (EditorModeCommands, TabCyclesThreeChannelModesAndLeavesLPlusRForLR)
{
    auto& e = openEditor();
    auto& pill = e.getFooter().channelPill;

    // The mode starts at 0, so three presses give 1, 2 and back to 0. The pill, the waterfall and
    // the stored property have to agree after each press.
    for (const int expected : { 1, 2, 0 })
    {
        type ('\t');
        EXPECT_EQ (pill.selectedIndex, expected);
        EXPECT_EQ (e.getWaterfall().getChannelMode(), expected);
        EXPECT_EQ ((int) processor.displayState.getProperty (StateIds::channelMode), expected);
    }

    // Setting the index only moves the pill; the callback is run by hand to do what a pick from
    // the list does.
    pill.setSelectedIndex (3);
    pill.onChange (3);
    ASSERT_TRUE (e.getFooter().isMonoSum());
    type ('\t');
    // Index 3 lies outside the Tab cycle of 0 to 2. From there Tab goes to 1, L/R, and not to 0,
    // and the mono sum ends with it.
    EXPECT_EQ (pill.selectedIndex, 1);
    EXPECT_FALSE (e.getFooter().isMonoSum());
    EXPECT_EQ (e.getWaterfall().getChannelMode(), 1);
}

TEST_F (EditorModeCommands, SDOAndFStepTheHintBarPillsAndWrapAtTheirEnds)
{
    auto& e = openEditor();
    auto& analyser = e.getAnalyzer();
    auto& bar = e.getHintBar();

    // last is the index of a pill's final entry, so the next step has to wrap to 0. For 'f' the
    // step from 8 gives order 8, a transform of 256 points, and the one after gives order 9, 512
    // points. The values are read from the analyser, so a pill that moves without its effect
    // fails.
    const struct { juce::juce_wchar key; DropdownPill* pill; int last; std::function<float()> value; float afterWrap; float afterNext; } cases[] {
        { 'f', &bar.fftPill, 8, [&] { return (float) analyser.getFftOrder(); }, 8.0f, 9.0f },
        { 'o', &bar.overlapPill, 5, [&] { return (float) analyser.getOverlapFactor(); }, 2.0f, 4.0f },
        { 'd', &bar.decayPill, 4, [&] { return analyser.getCurveDecay(); }, 0.0f, 0.85f },
        { 's', &bar.slopePill, 4, [&] { return analyser.getSlopeDb(); }, 0.0f, 1.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((char) c.key);
        // Starting at the final entry makes the first key press test the wrap and the second an
        // ordinary step.
        c.pill->setSelectedIndex (c.last);
        c.pill->onChange (c.last);
        type (c.key);
        EXPECT_EQ (c.pill->selectedIndex, 0);
        EXPECT_FLOAT_EQ (c.value(), c.afterWrap);
        type (c.key);
        EXPECT_EQ (c.pill->selectedIndex, 1);
        EXPECT_FLOAT_EQ (c.value(), c.afterNext);
    }

    // The pills are hidden outside the spectrum, but S still steps the spectrum's slope.
    e.getFooter().viewPill.onChange (1);
    // The loop left the slope pill at index 1, so this press moves it to 2. The capital letter
    // with shift has to act as the plain one.
    type ('S', shift);
    EXPECT_EQ (bar.slopePill.selectedIndex, 2);
    EXPECT_FLOAT_EQ (analyser.getSlopeDb(), 3.0f);
}

TEST_F (EditorModeCommands, ZFreezesAndUnfreezesAllThreeViewsWithoutThePillsOwnAction)
{
    auto& e = openEditor();
    auto& freezePill = e.getFooter().freezePill;
    int pillActions = 0;
    // The pill's callback now only counts. The views can therefore freeze only through the key's
    // own path, and a key that worked by clicking the pill would raise the count.
    freezePill.onClick = [&] { ++pillActions; };

    for (const bool frozen : { true, false })
    {
        SCOPED_TRACE (frozen);
        type ('z');
        EXPECT_EQ (e.getAnalyzer().isFrozen(), frozen);
        EXPECT_EQ (e.getOscilloscope().isFrozen(), frozen);
        EXPECT_EQ (e.getWaterfall().isFrozen(), frozen);
        EXPECT_EQ (freezePill.getToggleState(), frozen);
    }
    EXPECT_EQ (pillActions, 0);
}

TEST_F (EditorModeCommands, OneShowsOrHidesTheTraceAndShiftOneSwitchesOnlyTheOutput)
{
    auto& e = openEditor();
    auto& mid = e.getFooter().midPill;
    ASSERT_TRUE (mid.getToggleState());

    // A click on the pill's icon zone (the output switch) earlier must not turn the key into one.
    orvantis::test::clickAt (mid, 2.0f, 5.0f);
    // Proves that the click hit the icon zone; had it missed, the key presses below would not test
    // what they are meant to.
    ASSERT_EQ (parameterValue ("outputPrimaryEnable"), 0.0f);
    // The output goes back on so that a key press which wrongly switches it shows up as 0.
    processor.parameters.getParameter ("outputPrimaryEnable")->setValueNotifyingHost (1.0f);

    type ('1');
    dispatchPendingMessages();
    EXPECT_FALSE (mid.getToggleState());
    EXPECT_FALSE (processor.isPrimaryVisible());
    // Hiding the trace leaves the sound alone: visibility and output are two separate states.
    EXPECT_EQ (parameterValue ("outputPrimaryEnable"), 1.0f);

    type ('1');
    dispatchPendingMessages();
    EXPECT_TRUE (mid.getToggleState());
    EXPECT_TRUE (processor.isPrimaryVisible());

    // Each row sets its own starting value, so the rows do not depend on each other. The 0.5 row
    // tells a real switch from an inversion: 1 - 0.5 would stay at 0.5, while the expected result
    // is 0.
    const struct { const char* id; juce::juce_wchar typedChar; float before; float after; } outputs[] {
        { "outputPrimaryEnable", '!', 1.0f, 0.0f },
        { "outputPrimaryEnable", '!', 0.0f, 1.0f },
        { "outputPrimaryEnable", '!', 0.5f, 0.0f },  // half way counts as on
        { "outputSecondaryEnable", '@', 1.0f, 0.0f },
    };
    for (const auto& o : outputs)
    {
        SCOPED_TRACE (juce::String (o.id) + " from " + juce::String (o.before));
        processor.parameters.getParameter (o.id)->setValueNotifyingHost (o.before);
        type (o.typedChar, shift);
        dispatchPendingMessages();
        EXPECT_EQ (parameterValue (o.id), o.after);
        // The output switch must leave both traces shown, the reverse of the check for the plain
        // key.
        EXPECT_TRUE (mid.getToggleState());
        EXPECT_TRUE (e.getFooter().sidePill.getToggleState());
    }
}

TEST_F (EditorModeCommands, XSplitsTheCurrentViewAndStoresItsSetting)
{
    auto& e = openEditor();
    // The rows run in order on one editor and build on each other. View 2 has nothing to split,
    // view 0 splits the spectrum, view 1 adds the scope, and the second visit to view 0 joins the
    // spectrum again while the scope stays split.
    const struct { int view; bool scopeSplit; bool spectrumSplit; } cases[] {
        { 2, false, false },
        { 0, false, true },
        { 1, true, true },
        { 0, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.view);
        e.getFooter().viewPill.onChange (c.view);
        type ('x');
        EXPECT_EQ (e.getOscilloscope().isSplitView(), c.scopeSplit);
        EXPECT_EQ (e.getAnalyzer().isSplitSpectrum(), c.spectrumSplit);
        // The stored settings are compared as well, since a view that splits without being saved
        // would pass the two checks above.
        EXPECT_EQ (getSplitView(), c.scopeSplit);
        EXPECT_EQ (getSplitSpectrum(), c.spectrumSplit);
    }
}

TEST_F (EditorModeCommands, VCyclesTheViewsAndCTogglesColouringOnlyInTheScope)
{
    auto& e = openEditor();
    auto& spectral = e.getFooter().spectralPill;

    // The editor opens in view 0, so C is consumed here but must leave the colouring off.
    type ('c');
    EXPECT_FALSE (e.getOscilloscope().isSpectralColoring());

    // Four steps from view 0 cover the wrap and end in view 1, the scope, where the C presses
    // below take effect.
    for (const int expected : { 1, 2, 0, 1 })
    {
        type ('v');
        EXPECT_EQ (e.getViewMode(), expected);
        EXPECT_EQ (e.getFooter().getViewMode(), expected);
        EXPECT_EQ (e.getFooter().viewPill.selectedIndex, expected);
    }

    type ('c');
    EXPECT_TRUE (e.getOscilloscope().isSpectralColoring());
    EXPECT_TRUE (spectral.getToggleState());
    type ('C', shift);
    EXPECT_FALSE (e.getOscilloscope().isSpectralColoring());
    EXPECT_FALSE (spectral.getToggleState());
}

TEST_F (EditorModeCommands, GHAndWToggleGhostHoldAndFullScreenWithTheirPills)
{
    auto& e = openEditor();
    auto& footer = e.getFooter();
    // The flag is set directly because no audio is processed here; pollState() then lets the
    // editor see it.
    processor.ghostActive.store (true);
    e.pollState();

    // The test starts from whatever the pill shows and expects two flips, so it does not depend on
    // the default.
    const bool ghostShown = footer.ghostPill.getToggleState();
    for (const bool shown : { ! ghostShown, ghostShown })
    {
        type ('g');
        EXPECT_EQ (footer.ghostPill.getToggleState(), shown);
        EXPECT_EQ (e.getWaterfall().isSplitActive(), shown);
    }

    type ('h');
    EXPECT_TRUE (footer.holdPill.getToggleState());
    EXPECT_TRUE (e.getAnalyzer().isPeakHold());

    type ('w');
    EXPECT_TRUE (e.isFullScreen());
    type ('w');
    EXPECT_FALSE (e.isFullScreen());

    // P has no action: consumed, nothing changes.
    type ('p');
    EXPECT_EQ (e.getViewMode(), 0);
}

TEST_F (EditorModeCommands, AChannelModeChangeClearsTheWaterfallOnlyWhenTheModeDiffers)
{
    auto& e = openEditor();
    auto& waterfall = e.getWaterfall();
    e.getFooter().viewPill.onChange (2);
    e.setSize (1200, 700);

    auto hasHistory = [&]
    {
        // One cell is enough: a cleared plot holds emptyLevel there, and another value means that
        // a row has been written.
        const auto& plot = waterfall.getMainPlot();
        return plot.levelAt (0, plot.ringRowAt (0)) != WaterfallView::PlotImage::emptyLevel;
    };
    auto& onChannelMode = e.getFooter().onChannelModeChanged;

    // The mode is set before the history is built, because the change itself clears the plot.
    onChannelMode (3);
    EXPECT_EQ (waterfall.getChannelMode(), 3);
    // Each round feeds one block and runs the timer by hand, so the history grows without waiting
    // for real time.
    for (int i = 0; i < 40; ++i)
    {
        runBlocks (1);
        waterfall.timerCallback();
    }
    // Without history here, the last check for an empty plot would pass for the wrong reason.
    ASSERT_TRUE (hasHistory());

    onChannelMode (3);
    EXPECT_TRUE (hasHistory());

    onChannelMode (7);  // outside the list: mid/side
    EXPECT_EQ (waterfall.getChannelMode(), 0);
    EXPECT_FALSE (hasHistory());
}

TEST_F (EditorModeCommands, TheLogoSwitchesThePostEffectOfAllThreeViews)
{
    auto& e = openEditor();
    AudioVisualizerBase* views[] { &e.getAnalyzer(), &e.getOscilloscope(), &e.getWaterfall() };

    for (const bool on : { true, false })
    {
        SCOPED_TRACE (on);
        // The analyser's amount stands for all three views, which works because they move in step.
        // Switching on goes from 0 to 0.05 in one tick, and switching off goes from 0.05 back to
        // 0.
        const float before = views[0]->getPostEffectAmount();
        e.getHeader()->onLogoAnimationToggled (on);
        for (auto* view : views)
        {
            view->timerCallback();
            EXPECT_NEAR (view->getPostEffectAmount(), on ? 0.05f : before - 0.05f, 1.0e-4f);
        }
    }
}

TEST_F (EditorModeCommands, AuditionsFromTheAnalyserFilterTheProcessorsOutput)
{
    auto& e = openEditor();
    auto& analyser = e.getAnalyzer();
    const float open = outputRmsOfSine (1000.0);
    // A sine of amplitude 0.25 has an RMS of about 0.177. The limit makes sure that the ratios
    // below are not taken against near silence.
    ASSERT_GT (open, 0.1f);

    // Each stop repeats its start's values and changes only the first argument. The notch removes
    // the 1 kHz tone itself, while the band-passes at 9 kHz reject it from a distance.
    const struct { const char* what; std::function<void()> start; std::function<void()> stop; } auditions[] {
        { "band notch at the tone", [&] { analyser.onAuditionChanged (true, 1000.0f, 2.0f, true); },
                                    [&] { analyser.onAuditionChanged (false, 1000.0f, 2.0f, true); } },
        { "band-pass far above it", [&] { analyser.onAuditionChanged (true, 9000.0f, 8.0f, false); },
                                    [&] { analyser.onAuditionChanged (false, 9000.0f, 8.0f, false); } },
        { "right-drag band-pass far above it", [&] { analyser.onDragAudition (true, 9000.0f, 8.0f); },
                                               [&] { analyser.onDragAudition (false, 9000.0f, 8.0f); } },
    };

    for (const auto& a : auditions)
    {
        SCOPED_TRACE (a.what);
        a.start();
        // -20 dB is a tenth of the open level, so about 0.177 has to fall below 0.018.
        EXPECT_LT (juce::Decibels::gainToDecibels (outputRmsOfSine (1000.0) / open), -20.0f);
        a.stop();
        // The level must return to within 0.5 dB, about 6 percent, which also gives the next
        // audition an open output to start from.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (outputRmsOfSine (1000.0) / open), 0.0f, 0.5f);
    }
}
