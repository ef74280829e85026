// The oscilloscope's geometry, read-outs, gestures and hints, driven through JUCE's mouse entry
// points.

#include <gtest/gtest.h>

#include <cmath>

#include "ScopeTestSupport.h"
#include "ui/common/HintManager.h"
#include "ui/views/scope/ScopeGeometry.h"
#include "ui/views/scope/ScopeGestures.h"
#include "ui/views/scope/ScopeOverlays.h"

using namespace orvantis::test;

namespace
{
// A wheel event with its deltas taken as given. The JUCE struct has no default values, so a flag
// left out here would be indeterminate when the view reads it.
juce::MouseWheelDetails wheel (float dx, float dy)
{
    juce::MouseWheelDetails w;
    w.deltaX = dx;
    w.deltaY = dy;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

// A left-button event with Alt held. The press position passed to JUCE is the event's own
// position, so even a dragged event reports no distance from its press. A drag test therefore has
// to send mouseDown first and let the view measure from there.
juce::MouseEvent altEvent (juce::Component& c, float x, float y, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, { x, y }, now, clicks, dragged);
}
} // namespace

// The plot is the component less 40 at the left, 22 at the right, 24 at the top and 26 at the
// bottom: 300 x 200 leaves 238 x 150. A width of 61 would leave -1 and a height of 49 also -1, and
// both must come out as 0, with the origin still at (40, 24).
TEST (OscilloscopeGeometry, PlotMarginsAndTooSmallComponents)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> plot;
    };
    const Case cases[] = {
        { 300, 200, { 40, 24, 238, 150 } },
        { 61, 200, { 40, 24, 0, 150 } },
        { 300, 49, { 40, 24, 238, 0 } },
        { 10, 10, { 40, 24, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        ScopeFixture f (c.w, c.h);
        EXPECT_EQ (f.view.getPlotBounds(), c.plot) << c.w << " x " << c.h;
        // Audio is fed in before the paint, so that a missing trace image in the empty cases comes
        // from the plot and not from a lack of samples.
        f.run (4800, sine (100.0, 0.8f), sine (100.0, 0.8f));
        f.paint();
        if (c.plot.isEmpty())
        {
            EXPECT_FALSE (f.view.getTraceLayer().getImage().isValid()) << "no traces without a plot";
        }
    }
}

TEST (OscilloscopeGeometry, LabelsBadgeAndReadoutTexts)
{
    // The label stride falls from 2 to 1 somewhere above zoom 1.3 and no later than 1.5.
    const std::pair<float, int> strides[] = { { 1.0f, 2 }, { 1.5f, 1 }, { 2.0f, 1 }, { 1.3f, 2 }, { 32.0f, 1 } };
    for (const auto& [zoom, stride] : strides)
        EXPECT_EQ (ScopeGeometry::labelStride (zoom), stride) << "zoom " << zoom;

    // Halves round up in both units: 62.5 gives 63ms, and 1250 ms gives 1.3s.
    const std::pair<double, const char*> times[] = { { 0.0, "0ms" }, { 250.0, "250ms" }, { 62.5, "63ms" },
                                                     { 1500.0, "1.5s" }, { 1250.0, "1.3s" },
                                                     { 10000.0, "10.0s" } };
    for (const auto& [ms, text] : times)
        EXPECT_EQ (ScopeGeometry::timeLabelText (ms), text) << ms;

    struct Badge
    {
        double offset, division, bpm;
        const char* text;
    };
    // Offset and division are in beats. The offset is wrapped into the division and then turned
    // into time at 60000 / bpm per beat: 5.25 in a division of 1 leaves 0.25 beat, which is 125 ms
    // at 120 BPM, while 4.0 in a division of 4 wraps to 0 and shows no badge. Below 100 ms there
    // is one decimal, as in 0.1 beat at 130 BPM, 46.15 ms, shown as 46.2.
    const Badge badges[] = {
        { 0.4, 1.0, 120.0, "Offset 200 ms" }, { 0.1, 1.0, 120.0, "Offset 50.0 ms" }, { 0.125, 1.0, 120.0, "Offset 62.5 ms" },
        { 0.5, 1.0, 120.0, "Offset 250 ms" }, { 4.0, 4.0, 120.0, "" },   { 0.0, 1.0, 120.0, "" },
        { 5.25, 1.0, 120.0, "Offset 125 ms" }, { 0.0009, 1.0, 120.0, "" },  // below half a millisecond
        { 0.5, 1.0, 130.0, "Offset 231 ms" }, { 0.1, 1.0, 130.0, "Offset 46.2 ms" },  // no decimals from 100 ms
        { 0.3, 1.0, 130.0, "Offset 138 ms" },
    };
    for (const auto& b : badges)
        EXPECT_EQ (ScopeGeometry::offsetBadgeText (b.offset, b.division, b.bpm), b.text) << b.offset;

    // The level is 20 log10 of the absolute amplitude, so -0.25 reads as -12.0 dB. Gains above 1
    // carry a plus sign, exactly 1 carries none, and 0 has its own text.
    const std::pair<float, const char*> levels[] = { { 0.5f, "-6.0 dB" }, { 1.3333f, "+2.5 dB" }, { 0.0f, "-inf dB" },
                                                      { -0.25f, "-12.0 dB" }, { 1.0f, "0.0 dB" } };
    for (const auto& [a, text] : levels)
        EXPECT_EQ (ScopeGeometry::levelText (a), text) << a;
    EXPECT_EQ (ScopeGeometry::amplitudeText (0.501f), "0.501");
    EXPECT_EQ (ScopeGeometry::amplitudeText (-0.25f), "-0.250");
    // The label is the amplitude found at a fraction of the half height: the edge at scale 0.75
    // stands for 1 / 0.75 = 1.33.
    EXPECT_EQ (ScopeGeometry::amplitudeLabelText (1.0f, 0.75f), "1.33");
    EXPECT_EQ (ScopeGeometry::amplitudeLabelText (0.0f, 0.75f), "0");
}

TEST (OscilloscopeGeometry, ReadoutAtTheCentreAndTheTopEdge)
{
    const juce::Rectangle<float> plot (40, 24, 238, 150);
    const auto font = juce::Font (14.0f);

    struct Case
    {
        bool split;
        float y;
        const char* level;
        const char* amplitude;
    };
    // The amplitude is the distance from the lane's centre over half the lane's height, divided by
    // the scale. Unsplit, the centre is 24 + 75 = 99, so y = 24 gives 75 / 75 / 0.75 = 1.333.
    // Split, each lane is 75 high with centres at 61.5 and 136.5, so y = 174 gives -37.5 / 37.5 /
    // 0.75 = -1.333. The level ignores the sign.
    const Case cases[] = {
        { false, 99.0f, "-inf dB", "0.000" },      // lane centre
        { false, 24.0f, "+2.5 dB", "1.333" },      // top edge at scale 0.75
        { false, 0.0f, "+2.5 dB", "1.333" },       // above the plot: limited to it
        { true, 24.0f + 37.5f, "-inf dB", "0.000" },  // upper lane's centre
        { true, 174.0f, "+2.5 dB", "-1.333" },     // bottom of the lower lane
    };
    for (const auto& c : cases)
    {
        const auto l = ScopeOverlays::layoutDbCursor (plot, { 100.0f, c.y }, c.split, 0.75f, font);
        EXPECT_EQ (l.level, c.level) << c.y;
        EXPECT_EQ (l.amplitude, c.amplitude) << c.y;
        EXPECT_TRUE (plot.contains (l.box)) << "the box stays inside the plot";
    }

    // Near the right edge the box flips to the left of the mouse.
    const auto right = ScopeOverlays::layoutDbCursor (plot, { 270.0f, 120.0f }, false, 0.75f, font);
    // The plot ends at x = 278, which leaves only 8 pixels to the right of the mouse.
    EXPECT_LT (right.box.getRight(), 270.0f);
}

TEST (OscilloscopeGestures, WheelZoomsAboutTheMouse)
{
    const juce::Rectangle<float> plot (40, 24, 238, 150);
    {
        ScopeGestures g;
        // From zoom 1 a vertical delta dy leads to 1 + 2 dy, so 0.25 gives 1.5. The later steps
        // run into the limits of 1 and 32.
        g.wheel (100.0f, plot, 0.0f, 0.25f);
        EXPECT_FLOAT_EQ (g.getZoom(), 1.5f);
        g.wheel (100.0f, plot, 0.0f, -0.5f);
        EXPECT_FLOAT_EQ (g.getZoom(), 1.0f) << "zoom 0 limited to 1";
        for (int i = 0; i < 20; ++i)
            g.wheel (100.0f, plot, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ (g.getZoom(), 32.0f);
    }
    {
        ScopeGestures g;
        g.wheel (plot.getRight(), plot, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ (g.getZoom(), 2.0f);
        // The right edge shows scroll + 1 / zoom, which is 1 before the step. At zoom 2 that needs
        // a scroll of 1 - 0.5.
        EXPECT_FLOAT_EQ (g.getScroll(), 0.5f) << "the right edge's time stays put";
    }
    {
        // Anywhere in the plot, the window fraction under the mouse is the same before and after.
        ScopeGestures g;
        const float x = plot.getX() + 0.3f * plot.getWidth();
        // The window fraction under x, which lies 0.3 of the way across the visible part. From
        // scroll 0 it stays at 0.3: zoom 2 needs a scroll of 0.3 - 0.15 = 0.15. That is always
        // within the scroll limits, so clamping cannot disturb the comparison.
        auto timeAt = [&] { return g.getScroll() + 0.3f / g.getZoom(); };
        for (float dy : { 0.5f, 0.25f, 1.0f, -0.2f })
        {
            const float before = timeAt();
            g.wheel (x, plot, 0.0f, dy);
            EXPECT_NEAR (timeAt(), before, 1.0e-5f) << dy;
        }
        // Horizontal wheel scrolls while zoomed, within 0 .. 1 - 1/zoom.
        g.wheel (x, plot, -10.0f, 0.0f);
        // A delta of -10 is far more than the remaining range, so the scroll stops at its upper
        // limit. The zoom must still be above 1 here, or that limit would be 0.
        EXPECT_FLOAT_EQ (g.getScroll(), 1.0f - 1.0f / g.getZoom());
    }
}

TEST (OscilloscopeGestures, StripAndPanDragTheVisiblePart)
{
    ScopeFixture f (300, 200);
    auto& v = f.view;
    const auto plot = v.getPlotBounds();
    v.mouseWheelMove (makeMouseEvent (v, plot.getX(), 100.0f), wheel (0.0f, 0.5f));  // zoom 2 at the left edge
    // The scroll values below hold only at zoom 2 and from scroll 0, so the test stops here if the
    // wheel step failed.
    ASSERT_FLOAT_EQ (v.getGestures().getZoom(), 2.0f);
    ASSERT_FLOAT_EQ (v.getGestures().getScroll(), 0.0f);

    // A pan to the left by a quarter of the plot shows a later part of the window.
    v.mouseDown (makeMouseEvent (v, 200.0f, 100.0f));
    EXPECT_EQ (v.getGestures().getActiveDrag(), ScopeGestures::Drag::pan);
    v.mouseDrag (makeMouseEvent (v, 200.0f - plot.getWidth() / 4.0f, 100.0f));
    // The visible part is half the window, so a quarter of the plot is 0.25 / 2 = 0.125 of it.
    EXPECT_NEAR (v.getGestures().getScroll(), 0.125f, 1.0e-4f);
    v.mouseUp (makeMouseEvent (v, 200.0f - plot.getWidth() / 4.0f, 100.0f));
    EXPECT_EQ (v.getGestures().getActiveDrag(), ScopeGestures::Drag::none);

    // A press on the strip beside the thumb jumps there; a drag moves it on.
    const auto strip = ScopeGeometry::scrollStripBounds (plot);
    v.mouseDown (makeMouseEvent (v, strip.getRight() - 2.0f, strip.getCentreY()));
    EXPECT_EQ (v.getGestures().getActiveDrag(), ScopeGestures::Drag::strip);
    // The thumb covers 0.125 to 0.625 of the window before the press. The jump towards the right
    // end stops at 1 - 1/2.
    EXPECT_FLOAT_EQ (v.getGestures().getScroll(), 0.5f);
    v.mouseDrag (makeMouseEvent (v, strip.getX(), strip.getCentreY()));
    EXPECT_FLOAT_EQ (v.getGestures().getScroll(), 0.0f);
    v.mouseUp (makeMouseEvent (v, strip.getX(), strip.getCentreY()));
}

TEST (OscilloscopeGestures, AltClickSetsTheStartAndAltDoubleClickResetsIt)
{
    ScopeFixture f (300, 200);
    auto& v = f.view;
    const auto plot = v.getPlotBounds();
    const float x = plot.getX() + 0.4f * plot.getWidth();

    v.mouseDown (altEvent (v, x, 100.0f));
    EXPECT_EQ (v.getGestures().getActiveDrag(), ScopeGestures::Drag::offset);
    v.mouseUp (altEvent (v, x, 100.0f));
    // The offset is read after the release, with no movement in between. The plot shows one beat,
    // so 0.4 of its width is 0.4 beat, or 200 ms at 120 BPM.
    EXPECT_NEAR (v.getTimeOffset(), 0.4, 1.0e-6);
    EXPECT_EQ (v.getOffsetBadgeText(), "Offset 200 ms");

    v.mouseDoubleClick (altEvent (v, x, 100.0f, 2));
    EXPECT_EQ (v.getTimeOffset(), 0.0);
    EXPECT_EQ (v.getOffsetBadgeText(), "");

    // An Alt drag to the right by a tenth of the plot slides the offset back by a tenth of a beat.
    v.setTimeOffset (0.5);
    v.mouseDown (altEvent (v, x, 100.0f));
    v.mouseDrag (altEvent (v, x + plot.getWidth() / 10.0f, 100.0f, 1, true));
    EXPECT_NEAR (v.getTimeOffset(), 0.4, 0.01);

    // In FREE mode Alt does nothing to the offset, and the badge is hidden.
    v.setSyncMode (1);
    EXPECT_EQ (v.getGestures().getActiveDrag(), ScopeGestures::Drag::none) << "a sync change ends the gesture";
    v.mouseDown (altEvent (v, x, 100.0f));
    v.mouseUp (altEvent (v, x, 100.0f));
    EXPECT_NEAR (v.getTimeOffset(), 0.4, 0.01);
    EXPECT_EQ (v.getOffsetBadgeText(), "");
}

TEST (OscilloscopeHints, TextsFollowTheModeAndTheAltKey)
{
    // Declared before the fixture so that it is destroyed after the view, which holds a pointer to
    // it.
    HintManager hints;
    ScopeFixture f (300, 200);
    auto& v = f.view;
    v.setHintManager (&hints);

    v.mouseEnter (makeMouseEvent (v, 100.0f, 100.0f, {}));
    EXPECT_EQ (hints.getTopContent().text, "X: Split  |  Wheel: Zoom  |  Alt: Offset");
    EXPECT_EQ (hints.getTopContent().keys, "KEY | SCROLL");

    v.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ (hints.getTopContent().text, "Click: Set start  |  Drag: Slide  |  Dbl: Reset");
    EXPECT_EQ (hints.getTopContent().keys, "CLICK | DRAG");
    EXPECT_EQ (hints.getNumEntries(), 1) << "the new hint replaces the old one";

    v.setSyncMode (1);
    // The key change is sent again because the hint is checked as the answer to Alt in the new
    // mode.
    v.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ (hints.getTopContent().text, "X: Split  |  Wheel: Zoom") << "FREE never shows the Alt hint";

    v.mouseExit (makeMouseEvent (v, 400.0f, 100.0f, {}));
    EXPECT_EQ (hints.getNumEntries(), 0);
}

TEST (OscilloscopeHints, ReadoutFollowsTheMouseInsideThePlotOnly)
{
    ScopeFixture f (300, 200);
    auto& v = f.view;
    v.mouseMove (makeMouseEvent (v, 100.0f, 99.0f, {}));
    EXPECT_TRUE (v.isCursorVisible());
    // Only x changes, into the left margin that ends at 40, so the height cannot be what hides the
    // read-out.
    v.mouseMove (makeMouseEvent (v, 10.0f, 99.0f, {}));
    EXPECT_FALSE (v.isCursorVisible());

    v.setDbCursorEnabled (false);
    // The read-out was already hidden by the move into the margin, so the mouse has to return to a
    // place that showed it before for the switch to be tested.
    v.mouseMove (makeMouseEvent (v, 100.0f, 99.0f, {}));
    EXPECT_FALSE (v.isCursorVisible());
}
