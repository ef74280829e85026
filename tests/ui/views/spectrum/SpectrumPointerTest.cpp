/*
 * Sends real JUCE mouse events to a whole analyser and checks what reaches the outside: audition
 * callbacks, hints, the level range and the curves. PointerFixture records each callback in order,
 * while the tests also read the analyser's pointer state, so both sides of a gesture are compared.
 * Tests that need curves first tick a sine through the analyser. Positions come from the
 * analyser's own plot area and axis where a frequency matters, and are fixed pixels elsewhere.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SpectrumTestSignals.h"
#include "support/UiTestHelpers.h"

using namespace orvantis::test;

namespace
{
// One entry serves both kinds of audition; the drag callback has no notch argument, so its entries
// always hold false.
struct AuditionCall
{
    bool enabled;
    float hz, q;
    bool notch;
};

/** An analyser with recording audition callbacks and a hint service. */
struct PointerFixture : AnalyserFixture
{
    PointerFixture()
    {
        // The callbacks capture this, so the fixture has to stay at the address where it was
        // built.
        analyser.onAuditionChanged = [this] (bool e, float hz, float q, bool n) { bandCalls.push_back ({ e, hz, q, n }); };
        analyser.onDragAudition = [this] (bool e, float hz, float q) { dragCalls.push_back ({ e, hz, q, false }); };
        analyser.onDbRangeChanged = [this] { ++rangeChanges; };
        analyser.setHintManager (&hints);
    }

    /** x of a frequency, in component coordinates. */
    float xOf (float hz) const
    {
        const auto plot = analyser.getPlotArea();
        return plot.getX() + frequencyToX (analyser.getAxis(), hz, plot.getWidth());
    }

    // Without modifiers given this is a left-button event; the hover and wheel tests pass their
    // own, with no button held.
    juce::MouseEvent at (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return makeMouseEvent (analyser, x, y, mods);
    }

    std::vector<AuditionCall> bandCalls, dragCalls;
    int rangeChanges = 0;
    HintManager hints;
};

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
// JUCE maps commandModifier to the Command key on macOS and to Ctrl on Windows and Linux.
const auto leftWithCommand = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
} // namespace

TEST (SpectrumPointer, BandClickAuditionsTheBandUntilRelease)
{
    struct Case { juce::ModifierKeys mods; bool notch; };
    for (const auto& c : { Case { left, false }, Case { right, true } })
    {
        PointerFixture f;
        const float x = f.xOf (1000.0f);  // "Mid", 600..2000 Hz
        f.analyser.mouseDown (f.at (x, 10.0f, c.mods));
        ASSERT_EQ (f.bandCalls.size(), 1u);
        EXPECT_TRUE (f.bandCalls[0].enabled);
        // The filter sits at the arithmetic middle of the band, (600 + 2000) / 2 = 1300 Hz, and Q
        // is that centre over the width: 1300 / 1400, about 0.93.
        EXPECT_FLOAT_EQ (f.bandCalls[0].hz, 1300.0f);
        EXPECT_NEAR (f.bandCalls[0].q, 1300.0f / 1400.0f, 1e-5f);
        EXPECT_EQ (f.bandCalls[0].notch, c.notch);
        EXPECT_EQ (f.analyser.getPointer().getBandAudition().band, 3);

        f.analyser.mouseUp (f.at (x, 10.0f, c.mods));
        ASSERT_EQ (f.bandCalls.size(), 2u);
        EXPECT_FALSE (f.bandCalls[1].enabled);
        // The call that switches off carries fixed values, 1000 Hz and Q 1, not those of the band
        // that was playing.
        EXPECT_FLOAT_EQ (f.bandCalls[1].hz, 1000.0f);
        EXPECT_FLOAT_EQ (f.bandCalls[1].q, 1.0f);
        EXPECT_EQ (f.analyser.getPointer().getBandAudition().band, -1);
    }
}

TEST (SpectrumPointer, CommandKeepsTheBandUntilALeftClickInThePlot)
{
    PointerFixture f;
    f.analyser.mouseDown (f.at (f.xOf (1000.0f), 10.0f, leftWithCommand));
    f.analyser.mouseUp (f.at (f.xOf (1000.0f), 10.0f, leftWithCommand));
    // The release adds no call, so the band goes on sounding.
    EXPECT_EQ (f.bandCalls.size(), 1u);
    EXPECT_EQ (f.analyser.getPointer().getBandAudition().band, 3);

    // The press alone ends the kept band; no release is sent before the check.
    f.analyser.mouseDown (f.at (500.0f, 300.0f, left));
    ASSERT_EQ (f.bandCalls.size(), 2u);
    EXPECT_FALSE (f.bandCalls[1].enabled);
    EXPECT_EQ (f.analyser.getPointer().getBandAudition().band, -1);
}

TEST (SpectrumPointer, DraggingAlongTheStripFollowsTheBands)
{
    PointerFixture f;
    f.analyser.mouseDown (f.at (f.xOf (100.0f), 10.0f, left));  // "Low"
    // Steps of 5 percent are much finer than a band, so no band is skipped and many drags stay
    // within one. Those must not repeat the call.
    for (float hz = 100.0f; hz < 5000.0f; hz *= 1.05f)
        f.analyser.mouseDrag (f.at (f.xOf (hz), 10.0f, left));

    // Low, then Low-Mid, Mid and Hi-Mid: one call per band change, with each centre.
    ASSERT_EQ (f.bandCalls.size(), 4u);
    const float centres[] = { 190.0f, 450.0f, 1300.0f, 4000.0f };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (f.bandCalls[i].hz, centres[i]) << i;
    // A centre of 4000 Hz with Q 1 means a band 4000 Hz wide, from 2000 to 6000 Hz, so the sweep
    // ends inside it.
    EXPECT_NEAR (f.bandCalls[3].q, 4000.0f / 4000.0f, 1e-6f);
}

TEST (SpectrumPointer, ClickLeftOfTheFirstBandDoesNothing)
{
    PointerFixture f;
    f.analyser.setFollowNyquist (false);
    // The range starts at 10 Hz so that 15 Hz has a place inside the plot, yet lies below the
    // first band.
    f.analyser.setFrequencyRange (10.0f, 20000.0f);
    f.analyser.mouseDown (f.at (f.xOf (15.0f), 10.0f, left));
    EXPECT_TRUE (f.bandCalls.empty());
    EXPECT_EQ (f.analyser.getPointer().getBandAudition().band, -1);
}

TEST (SpectrumPointer, RightDragSweepsABandPassWithQFromTheHeight)
{
    PointerFixture f;
    const auto plot = f.analyser.getPlotArea();
    struct Case { float y; float q; };
    // Q runs linearly from 10 at the top to 0.5 at the bottom, so the centre gives 10 - 0.5 * 9.5
    // = 5.25. A JUCE rectangle does not contain its own bottom edge, hence the press a hair above
    // it; the shift in Q is far below the tolerance.
    for (const auto& c : { Case { plot.getY(), 10.0f }, Case { plot.getBottom() - 0.001f, 0.5f }, Case { plot.getCentreY(), 5.25f } })
    {
        f.dragCalls.clear();
        f.analyser.mouseDown (f.at (f.xOf (440.0f), c.y, right));
        ASSERT_EQ (f.dragCalls.size(), 1u);
        EXPECT_TRUE (f.dragCalls[0].enabled);
        EXPECT_NEAR (f.dragCalls[0].hz, 440.0f, 2.0f);
        EXPECT_NEAR (f.dragCalls[0].q, c.q, 1e-3f) << c.y;
        // The label drops the fraction of the frequency. The expected text is built from the
        // reported value, since a result just under 440 would read "439 Hz".
        EXPECT_EQ (f.analyser.getPointer().getDragAudition().labelText, juce::String ((int) f.dragCalls[0].hz) + " Hz  Q " + juce::String (c.q, 1));
        f.analyser.mouseUp (f.at (f.xOf (440.0f), c.y, right));
    }

    // Beyond the right edge the frequency stays at the top of the range; release switches off.
    f.dragCalls.clear();
    f.analyser.mouseDown (f.at (f.xOf (1000.0f), plot.getCentreY(), right));
    // The drag leaves the plot on two sides at once: the frequency is held at the top of the
    // range, and Q at 10 because the pointer is above the plot.
    f.analyser.mouseDrag (f.at (plot.getRight() + 200.0f, plot.getY() - 50.0f, right));
    EXPECT_FLOAT_EQ (f.dragCalls.back().hz, f.analyser.getEffectiveMaxFrequency());
    EXPECT_FLOAT_EQ (f.dragCalls.back().q, 10.0f);
    f.analyser.mouseUp (f.at (plot.getRight() + 200.0f, plot.getY() - 50.0f, right));
    EXPECT_FALSE (f.dragCalls.back().enabled);
    // Switching off a sweep also sends fixed values, but with Q 0.5 where the band audition sends
    // 1.
    EXPECT_FLOAT_EQ (f.dragCalls.back().hz, 1000.0f);
    EXPECT_FLOAT_EQ (f.dragCalls.back().q, 0.5f);
    EXPECT_FALSE (f.analyser.getPointer().getDragAudition().active);
}

TEST (SpectrumPointer, LeftClickClearsAndLeftDragMeasures)
{
    struct Case { float travel; bool measures; };
    // Each drag also moves 10 pixels down, so only the travel across decides: 2 pixels are still a
    // click, 3 are a measurement.
    for (const auto& c : { Case { 0.0f, false }, Case { 2.0f, false }, Case { 3.0f, true } })
    {
        PointerFixture f;
        f.analyser.setPeakHold (true);
        SineSignal sine (1000.0, 48000.0, 0.5f);
        for (int i = 0; i < 16; ++i)
            f.tick (sine, 1024);
        const size_t bin = (size_t) binOf (f.analyser, 1000.0);
        // A sine of amplitude 0.5 peaks near -6 dB. Without this check a peak that never rose
        // would pass for a cleared one.
        ASSERT_GT (f.analyser.getLiveChannel().getCurves().primaryPeak[bin], -10.0f);

        f.analyser.mouseDown (f.at (400.0f, 300.0f, left));
        f.analyser.mouseDrag (f.at (400.0f + c.travel, 310.0f, left));
        EXPECT_EQ (f.analyser.getPointer().getMeasurement().dragged, c.measures) << c.travel;
        f.analyser.mouseUp (f.at (400.0f + c.travel, 310.0f, left));

        // A click without 3 pixels of travel clears the curves and the peak hold.
        const float peak = f.analyser.getLiveChannel().getCurves().primaryPeak[bin];
        // -90 dB is the floor that cleared curves fall back to; after a measurement the held peak
        // must still be above it.
        EXPECT_EQ (peak <= -90.0f, ! c.measures) << c.travel;
        EXPECT_FALSE (f.analyser.getPointer().getMeasurement().active);
        EXPECT_TRUE (f.analyser.getPointer().getHover().active);  // released inside the plot
    }
}

TEST (SpectrumPointer, LeftPressWithBothCurvesHiddenResetsAtOnce)
{
    PointerFixture f;
    SineSignal sine (1000.0, 48000.0, 0.5f);
    for (int i = 0; i < 16; ++i)
        f.tick (sine, 1024);
    f.analyser.setPrimaryVisible (false);
    f.analyser.setSecondaryVisible (false);
    // With no curve to measure there is no need to wait for a release, so the press itself puts
    // the spectrum back to the floor.
    f.analyser.mouseDown (f.at (400.0f, 300.0f, left));
    EXPECT_FALSE (f.analyser.getPointer().getMeasurement().active);
    EXPECT_EQ (f.analyser.getLiveChannel().getCurves().primarySpectrum[(size_t) binOf (f.analyser, 1000.0)], -90.0f);
}

TEST (SpectrumPointer, HoverZonesPostHintsAndTrackTheBand)
{
    PointerFixture f;
    f.analyser.mouseMove (f.at (f.xOf (1000.0f), 10.0f, {}));
    EXPECT_EQ (f.analyser.getPointer().getHoverZone(), SpectrumPointerState::HoverZone::bandStrip);
    EXPECT_EQ (f.analyser.getPointer().getHoveredBand(), 3);
    EXPECT_EQ (f.hints.getTopContent().text, "L: pass  R: reject  |  Cmd: keep");
    EXPECT_EQ (f.hints.getTopContent().keys, "CLICK | DRAG");

    f.analyser.mouseMove (f.at (500.0f, 300.0f, {}));
    EXPECT_EQ (f.analyser.getPointer().getHoverZone(), SpectrumPointerState::HoverZone::plot);
    EXPECT_EQ (f.analyser.getPointer().getHoveredBand(), -1);
    EXPECT_EQ (f.hints.getTopContent().text, "L drag: measure dB  |  R drag: audition, Q");
    EXPECT_TRUE (f.analyser.getPointer().getHover().active);
    // The axis counts from the plot's left edge at x = 40, so the pointer at 500 is 460 pixels
    // into a plot 1038 wide.
    EXPECT_NEAR (f.analyser.getPointer().getHover().frequencyHz, xToFrequency (f.analyser.getAxis(), 460.0f, 1038.0f), 1e-2f);

    f.analyser.mouseExit (f.at (-5.0f, -5.0f, {}));
    EXPECT_EQ (f.analyser.getPointer().getHoverZone(), SpectrumPointerState::HoverZone::outside);
    EXPECT_FALSE (f.analyser.getPointer().getHover().active);
    EXPECT_NE (f.hints.getTopContent().text, "L drag: measure dB  |  R drag: audition, Q");  // withdrawn
}

TEST (SpectrumPointer, HoverLevelUsesTheHalfUnderThePointerInSplitMode)
{
    PointerFixture f;
    const auto plot = f.analyser.getPlotArea();
    f.analyser.mouseMove (f.at (500.0f, plot.getY() + plot.getHeight() * 0.25f, {}));
    const float full = f.analyser.getPointer().getHover().levelDb;
    // A quarter of the way down leaves three quarters of the 93 dB range below: -90 + 69.75 =
    // -20.25 dB.
    EXPECT_NEAR (full, -90.0f + 0.75f * 93.0f, 0.05f);

    f.analyser.setSplitSpectrum (true);
    f.analyser.mouseMove (f.at (500.0f, plot.getY() + plot.getHeight() * 0.75f, {}));
    // Three quarters down the plot is the middle of the lower half, which has the full range to
    // itself: -43.5 dB. Read over the whole height it would be -66.75.
    EXPECT_NEAR (f.analyser.getPointer().getHover().levelDb, -90.0f + 0.5f * 93.0f, 0.05f);
}

TEST (SpectrumPointer, CommandWheelZoomsTheLevelRange)
{
    PointerFixture f;
    // The braces set every field to zero or false, as the JUCE struct gives them no defaults of
    // its own.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;

    f.analyser.mouseWheelMove (f.at (500.0f, 300.0f, {}), wheel);  // no command key: passed on
    EXPECT_EQ (f.analyser.getMinDb(), -90.0f);

    f.analyser.mouseWheelMove (f.at (500.0f, 300.0f, juce::ModifierKeys::commandModifier), wheel);
    // One forward step scales both ends by 0.92: -90 becomes -82.8 and 3 becomes 2.76.
    EXPECT_NEAR (f.analyser.getMinDb(), -82.8f, 1e-4f);
    EXPECT_NEAR (f.analyser.getMaxDb(), 2.76f, 1e-4f);
    EXPECT_EQ (f.rangeChanges, 1);

    // Reversal turns the same deltaY into a backward step, which scales by 1.08. That gives
    // -89.424 and not -90, so a step forward and one back do not cancel out.
    wheel.isReversed = true;
    f.analyser.mouseWheelMove (f.at (500.0f, 300.0f, juce::ModifierKeys::commandModifier), wheel);
    EXPECT_NEAR (f.analyser.getMinDb(), -82.8f * 1.08f, 1e-3f);

    f.analyser.mouseWheelMove (f.at (5.0f, 300.0f, juce::ModifierKeys::commandModifier), wheel);  // outside the plot
    EXPECT_EQ (f.rangeChanges, 2);
}

TEST (SpectrumPointer, FullScreenSwitchReportsItsStateOnlyWhenClicked)
{
    PointerFixture f;
    std::vector<bool> calls;
    f.analyser.onFullscreenToggle = [&] (bool on) { calls.push_back (on); };

    // The switch has to stay the analyser's first child; the cast gives null for anything that is
    // not a button, and the assertion then stops the test.
    auto* button = dynamic_cast<juce::Button*> (f.analyser.getChildComponent (0));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (1050, 28, 24, 24));

    button->triggerClick();
    // triggerClick only posts the click to the message queue, so the callback runs once the
    // messages are dispatched.
    dispatchPendingMessages();
    EXPECT_EQ (calls, std::vector<bool> { true });

    // Setting the state from outside moves the button without calling back, so a host can mirror
    // its own state here without setting off another toggle.
    f.analyser.setFullscreenButtonState (false);
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (calls.size(), 1u);
}
