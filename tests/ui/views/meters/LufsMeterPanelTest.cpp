/*
 * Drives a LufsMeterPanel by hand, with a fake source for the readings and a real HintManager
 * whose callback records what is posted. The fixture stops the panel's timer, so a tick happens
 * when a test calls timerCallback, and mouse events go straight to the panel's handlers. The tests
 * then look at the panel's state, its callbacks, its hints and the repaints caught by a recorder.
 * The recorder is cleared just before the step under test, because set-up repaints as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MeterTestSupport.h"
#include "support/RepaintRecorder.h"
#include "support/UiTestHelpers.h"
#include "ui/views/meters/LufsMeterFormat.h"
#include "ui/views/meters/LufsMeterPanel.h"

using namespace orvantis::test;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

struct PanelFixture
{
    explicit PanelFixture (int w = 300, int h = 600)
    {
        // A running timer could poll and repaint between two steps of a test and upset the counts.
        panel.stopTimer();
        panel.setSize (w, h);
        panel.setHintManager (&hints);
        hints.setCallback ([this] (const HintManager::HintContent& c) { ++hintChanges; lastHint = c; });
        // Counting starts here, so that nothing posted while the fixture is set up is included.
        hintChanges = 0;
    }

    juce::Point<float> labelCentre() const { return panel.getLayout().targetLabelArea.toFloat().getCentre(); }

    void press (juce::Point<float> p) { panel.mouseDown (makeMouseEvent (panel, p.x, p.y)); }
    void drag (juce::Point<float> p) { panel.mouseDrag (makeMouseEvent (panel, p.x, p.y)); }
    // The empty modifiers mean that no button is held any more, as at a real mouse-up.
    void release (juce::Point<float> p) { panel.mouseUp (makeMouseEvent (panel, p.x, p.y, {})); }

    // Declared before the hint service: the panel withdraws its hint (and so calls back) as it goes.
    int hintChanges = 0;
    HintManager::HintContent lastHint;
    FakeLufsSource source;
    HintManager hints;
    // The panel keeps using the source and the hint service, so it is declared last and destroyed
    // first.
    LufsMeterPanel panel { source };
};
} // namespace

TEST (LufsMeterPanel, ScaleRangeIsCleanedUp)
{
    struct Case { float min, max, wantMin, wantMax; };
    // The limits are -60 and 12, and the span is at least 6. A short range is widened upwards, -10
    // .. -8 becoming -10 .. -4, unless the upper limit is in the way: 10 .. 11 becomes 6 .. 12. An
    // end that is not finite falls back to its own default, -15 or 2, and leaves the other end as
    // given.
    const Case cases[] = {
        { -10.0f, -8.0f, -10.0f, -4.0f },   // at least six units
        { 6.0f, 12.0f, 6.0f, 12.0f },
        { -80.0f, 20.0f, -60.0f, 12.0f },
        { nanValue, nanValue, -15.0f, 2.0f },
        { infValue, -infValue, -15.0f, 2.0f },
        { -20.0f, infValue, -20.0f, 2.0f },
        { 10.0f, 11.0f, 6.0f, 12.0f },
    };

    for (const auto& c : cases)
    {
        PanelFixture f;
        f.panel.setScaleRange (c.min, c.max);
        EXPECT_FLOAT_EQ (f.panel.getScaleMin(), c.wantMin) << c.min << " .. " << c.max;
        EXPECT_FLOAT_EQ (f.panel.getScaleMax(), c.wantMax) << c.min << " .. " << c.max;
    }

    PanelFixture f;
    auto& repaints = RepaintRecorder::installOn (f.panel);
    repaints.clear();
    // These are the values a new panel starts with, so the call has nothing to change.
    f.panel.setScaleRange (-15.0f, 2.0f);
    EXPECT_EQ (repaints.total(), 0) << "the stored range again";
    f.panel.setScaleRange (-30.0f, 0.0f);
    EXPECT_GT (repaints.total(), 0);
}

TEST (LufsMeterPanel, TargetIsCleanedUpAndRepeatsChangeNothing)
{
    struct Case { float in, want; };
    // Finite targets are limited to -40 .. 0 and are not rounded to half units, as -23.3 shows.
    // Any other input gives the default of -7.
    const Case cases[] = { { 5.0f, 0.0f }, { -50.0f, -40.0f }, { infValue, -7.0f }, { -infValue, -7.0f }, { nanValue, -7.0f }, { -23.3f, -23.3f } };

    for (const auto& c : cases)
    {
        PanelFixture f;
        // A target other than the default goes in first. Otherwise a panel that merely ignored NaN
        // or infinity would also end at -7 and pass.
        f.panel.setTarget (-12.0f);
        f.panel.setTarget (c.in);
        EXPECT_FLOAT_EQ (f.panel.getTarget(), c.want) << c.in;
    }

    PanelFixture f;
    f.panel.setUnit (LoudnessUnit::lu);
    f.panel.setTarget (-23.0f);
    auto& repaints = RepaintRecorder::installOn (f.panel);
    repaints.clear();
    f.panel.setTarget (-23.0f);
    EXPECT_EQ (repaints.total(), 0);
    f.panel.setTarget (-14.0f);
    EXPECT_GT (repaints.total(), 0);
    // A new target has to reach the label and also the tooltip of the LUFS pill, which quotes it.
    EXPECT_EQ (f.panel.getTargetLabelText(), "TARGET -14.0 LUFS");
    EXPECT_TRUE (f.panel.getUnitPill (LoudnessUnit::lufs).getTooltip().contains ("relative to -14.0 LUFS"));
}

TEST (LufsMeterPanel, DraggingTheTargetLabelMovesHalfUnitSteps)
{
    struct Case { int px; float want; };
    // Eight pixels make one unit, so a half-unit step takes four, and the distance is rounded to
    // the nearest step. 1 px is a quarter step and moves nothing, 2 px is half a step and rounds
    // up to -22.5, 6 px is one and a half steps and gives -22.0.
    const Case cases[] = { { 1, -23.0f }, { 2, -22.5f }, { 4, -22.5f }, { 6, -22.0f }, { 10, -21.5f } };

    for (const auto& c : cases)
    {
        for (const int direction : { -1, +1 })  // upwards raises, downwards lowers
        {
            PanelFixture f;
            f.panel.setUnit (LoudnessUnit::lu);
            f.panel.setTarget (-23.0f);
            int changes = 0;
            float reported = 0.0f;
            f.panel.onTargetChanged = [&] (float t) { ++changes; reported = t; };

            const auto start = f.labelCentre();
            f.press (start);
            ASSERT_TRUE (f.panel.isDraggingTarget());
            f.drag (start.translated (0.0f, (float) (direction * c.px)));

            // The table holds the upward results. Downwards the same distance is mirrored about
            // -23, so -22.5 becomes -23.5, which also shows that half steps round away from the
            // start in both directions.
            const float want = direction < 0 ? c.want : -23.0f - (c.want + 23.0f);
            EXPECT_FLOAT_EQ (f.panel.getTarget(), want) << c.px << " px, direction " << direction;
            // The 1 px drag leaves the target where it was and must not be reported.
            EXPECT_EQ (changes, juce::approximatelyEqual (want, -23.0f) ? 0 : 1) << c.px;
            if (changes > 0)
            {
                EXPECT_FLOAT_EQ (reported, want);
                EXPECT_EQ (f.lastHint.keys, "DRAG");
                EXPECT_EQ (f.lastHint.text, "LU target " + juce::String (want, 1) + " LUFS  |  also in Meters tab");
            }

            f.release (start);
            EXPECT_FALSE (f.panel.isDraggingTarget());
        }
    }
}

TEST (LufsMeterPanel, DragStopsAtZeroLufsAndThenStaysQuiet)
{
    PanelFixture f;
    f.panel.setUnit (LoudnessUnit::lu);
    f.panel.setTarget (-1.0f);
    int changes = 0;
    f.panel.onTargetChanged = [&] (float) { ++changes; };

    const auto start = f.labelCentre();
    f.press (start);
    // 8 px upwards is exactly one unit, from -1 to the upper limit of 0.
    f.drag (start.translated (0.0f, -8.0f));
    EXPECT_FLOAT_EQ (f.panel.getTarget(), 0.0f);
    EXPECT_EQ (changes, 1);

    const int hintsBefore = f.hintChanges;
    for (const float dy : { -12.0f, -40.0f, -80.0f })
        f.drag (start.translated (0.0f, dy));

    EXPECT_FLOAT_EQ (f.panel.getTarget(), 0.0f);
    EXPECT_EQ (changes, 1);
    // The drag goes on, but the limited target stays the same, so there is neither a report nor a
    // new hint.
    EXPECT_EQ (f.hintChanges, hintsBefore);
}

TEST (LufsMeterPanel, OnlyTheLuUnitHasADraggableLabel)
{
    for (const int unit : { 0, 2 })
    {
        PanelFixture f;
        f.panel.setUnit (LoudnessUnit::lu);
        // The position is taken while the label is shown, since the other units may leave no label
        // area to ask for.
        const auto where = f.labelCentre();
        f.panel.setUnit (loudnessUnitFromInt (unit));
        EXPECT_TRUE (f.panel.getTargetLabelText().isEmpty());
        f.press (where);
        EXPECT_FALSE (f.panel.isDraggingTarget()) << unit;
    }
}

TEST (LufsMeterPanel, PillClicksReportTheUnitAndSetUnitDoesNot)
{
    PanelFixture f;
    std::vector<LoudnessUnit> reported;
    f.panel.onUnitChanged = [&] (LoudnessUnit u) { reported.push_back (u); };

    auto click = [&] (LoudnessUnit u)
    {
        auto& pill = f.panel.getUnitPill (u);
        clickAt (pill, pill.getWidth() * 0.5f, pill.getHeight() * 0.5f);
    };

    click (LoudnessUnit::lu);
    click (LoudnessUnit::lu);   // already on: no second report
    click (LoudnessUnit::dbfs);
    // An ASSERT, because the next lines index into the vector and would read past its end if a
    // report were absent.
    ASSERT_EQ (reported.size(), 2u);
    EXPECT_EQ (reported[0], LoudnessUnit::lu);
    EXPECT_EQ (reported[1], LoudnessUnit::dbfs);
    EXPECT_FALSE (f.panel.getUnitPill (LoudnessUnit::lu).getToggleState());
    EXPECT_TRUE (f.panel.getUnitPill (LoudnessUnit::dbfs).getToggleState());

    // Setting the unit from code moves the pills but does not call onUnitChanged. The count of two
    // at the end of the test confirms it.
    f.panel.setUnit (LoudnessUnit::lufs);
    EXPECT_EQ (f.panel.getUnit(), LoudnessUnit::lufs);
    EXPECT_TRUE (f.panel.getUnitPill (LoudnessUnit::lufs).getToggleState());
    EXPECT_FALSE (f.panel.getUnitPill (LoudnessUnit::dbfs).getToggleState());

    // The same unit again only brings the pills back in line.
    f.panel.getUnitPill (LoudnessUnit::lu).setToggleState (true, juce::dontSendNotification);
    auto& repaints = RepaintRecorder::installOn (f.panel);
    repaints.clear();
    f.panel.setUnit (LoudnessUnit::lufs);
    EXPECT_TRUE (f.panel.getUnitPill (LoudnessUnit::lufs).getToggleState());
    EXPECT_FALSE (f.panel.getUnitPill (LoudnessUnit::lu).getToggleState());
    // Only full repaints are ruled out, as a pill whose state is corrected may still redraw its
    // own area.
    EXPECT_EQ (repaints.fullRepaints, 0);
    EXPECT_EQ (reported.size(), 2u);
}

TEST (LufsMeterPanel, ResetButtonOnlyRequestsTheReset)
{
    PanelFixture f;
    f.source.setMusic();
    // One tick fetches the figures, so that there is a reading which the click could wrongly
    // clear.
    f.panel.timerCallback();
    auto& reset = f.panel.getResetButton();
    EXPECT_EQ (reset.getName(), "LufsReset");
    EXPECT_EQ (reset.getComponentID(), "LufsReset");
    EXPECT_FALSE (reset.getIcon().isEmpty());

    clickAt (reset, 9.0f, 9.0f);
    EXPECT_EQ (f.source.resets, 1);
    // The fake source counts the request but keeps its figures, so a panel that blanked its own
    // copy would fail here.
    EXPECT_FLOAT_EQ (f.panel.getReadings().integrated, -10.2f) << "the panel shows what the processor reports next";
}

TEST (LufsMeterPanel, EveryTickPollsTheReadingsAndRepaints)
{
    PanelFixture f;
    f.source.setMusic();
    // A value unlike the other figures, which would stand out if it were used in place of one of
    // them.
    f.source.momentary = 5.0f;  // never shown
    auto& repaints = RepaintRecorder::installOn (f.panel);
    repaints.clear();

    f.panel.timerCallback();  // no samples at all
    EXPECT_GT (repaints.total(), 0);
    const auto& r = f.panel.getReadings();
    EXPECT_FLOAT_EQ (r.shortTerm, -9.4f);
    EXPECT_FLOAT_EQ (r.maxRms, -10.4f);
    EXPECT_FLOAT_EQ (r.longTermRms, -12.6f);
    // In dBFS the figures come from the RMS readings: -11.9 is rms, where shortTerm is -9.4. In LU
    // the figure stays absolute, -10.2 and not its distance from the target.
    EXPECT_FLOAT_EQ (r.shortTermFigure (LoudnessUnit::dbfs), -11.9f);
    EXPECT_FLOAT_EQ (r.integratedFigure (LoudnessUnit::lu), -10.2f);
    EXPECT_FLOAT_EQ (r.maxMomentaryFigure (LoudnessUnit::dbfs), -8.7f);
}

TEST (LufsMeterPanel, ClickingATrackerRowTogglesItsSelection)
{
    PanelFixture f;
    const auto& rows = f.panel.getLayout().trackerRows;
    // A press alone selects a row, no release is needed.
    auto clickRow = [&] (int i) { f.press (rows[(size_t) i].toFloat().getCentre()); };

    clickRow (1);
    EXPECT_EQ (f.panel.getSelectedTracker(), 1);
    clickRow (1);
    // -1 stands for no selection.
    EXPECT_EQ (f.panel.getSelectedTracker(), -1);
    clickRow (2);
    clickRow (0);
    EXPECT_EQ (f.panel.getSelectedTracker(), 0);

    f.press ({ (float) rows[0].getCentreX(), (float) rows[0].getBottom() + 1.0f });  // the gap between rows
    EXPECT_EQ (f.panel.getSelectedTracker(), 0);
}

TEST (LufsMeterPanel, HintsArePostedOnlyWhenTheyChange)
{
    PanelFixture f;
    f.panel.setUnit (LoudnessUnit::lu);
    const auto label = f.labelCentre();
    // A point well below the header, so it cannot touch the target label.
    const juce::Point<float> body { 150.0f, 300.0f };

    f.panel.mouseEnter (makeMouseEvent (f.panel, body.x, body.y, {}));
    EXPECT_EQ (f.lastHint.text, "M=400ms  |  S=3s  |  I=gated  |  LRA=EBU 3342");
    EXPECT_EQ (f.lastHint.keys, "HOVER");
    const int afterEnter = f.hintChanges;

    for (int i = 0; i < 5; ++i)
        f.panel.mouseMove (makeMouseEvent (f.panel, body.x + (float) i, body.y, {}));
    // Moves within the same region ask for the same hint, which must not be posted again.
    EXPECT_EQ (f.hintChanges, afterEnter);

    f.panel.mouseMove (makeMouseEvent (f.panel, label.x, label.y, {}));
    EXPECT_EQ (f.lastHint.keys, "DRAG");
    EXPECT_EQ (f.lastHint.text, "LU target -7.0 LUFS  |  also in Meters tab");
    EXPECT_EQ (f.panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    f.panel.mouseExit (makeMouseEvent (f.panel, -5.0f, -5.0f, {}));
    // Leaving withdraws the entry itself, so no stale hint stays behind for this panel.
    EXPECT_EQ (f.hints.getNumEntries(), 0);

    f.panel.setUnit (LoudnessUnit::dbfs);
    f.panel.mouseEnter (makeMouseEvent (f.panel, body.x, body.y, {}));
    EXPECT_EQ (f.lastHint.text, "dBFS = RMS  |  S=3s  |  I=mean > -70");
    EXPECT_EQ (f.hints.getNumEntries(), 1);

    // Without a hint service the drag still works.
    PanelFixture quiet;
    quiet.panel.setHintManager (nullptr);
    quiet.panel.setUnit (LoudnessUnit::lu);
    quiet.press (quiet.labelCentre());
    quiet.drag (quiet.labelCentre().translated (0.0f, -4.0f));
    // 4 px upwards is one half-unit step from the default of -7.
    EXPECT_FLOAT_EQ (quiet.panel.getTarget(), -6.5f);
    EXPECT_EQ (quiet.hints.getNumEntries(), 0);
}

TEST (LufsMeterPanel, TargetLabelMovesToItsOwnRowThenGoes)
{
    // Wide: in the header, beside the pills.
    PanelFixture wide (320, 600);
    wide.panel.setUnit (LoudnessUnit::lu);
    EXPECT_LT (wide.panel.getLayout().targetLabelArea.getBottom(), wide.panel.getLayout().separatorY);
    EXPECT_TRUE (wide.panel.getTargetLabelText().isNotEmpty());

    // Narrow: the header has no room, so a row under the separator that starts at the first
    // pill's caption.
    PanelFixture narrow (150, 600);
    narrow.panel.setUnit (LoudnessUnit::lu);
    const auto& l = narrow.panel.getLayout();
    EXPECT_GT (l.targetLabelArea.getY(), l.separatorY);
    EXPECT_GT (l.targetLabelArea.getX(), l.pills[0].getX());
    EXPECT_TRUE (narrow.panel.getTargetLabelText().isNotEmpty());
    // The label's own row pushes the bar down, so the two never overlap.
    EXPECT_GT (l.barArea.getY(), l.targetLabelArea.getBottom());

    // Tiny: nothing fits anywhere, so no label and no drag.
    PanelFixture tiny (30, 600);
    tiny.panel.setUnit (LoudnessUnit::lu);
    EXPECT_TRUE (tiny.panel.getTargetLabelText().isEmpty());
    // The label area may be empty here, and a press at its centre must still not start a drag.
    tiny.press (tiny.labelCentre());
    EXPECT_FALSE (tiny.panel.isDraggingTarget());
}
