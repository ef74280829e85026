/*
 * Feeds plain coordinates and button flags to the pointer logic, with no component or real mouse
 * event involved. The pointer asks its host for geometry and display state, then reports back
 * through the host's callbacks, which FakeView stores in lists and counters. The tests compare
 * those records with the state the pointer itself returns. Gestures run as press, optional drags,
 * release, and the records add up over a test, so the expected counts depend on the order of the
 * steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/views/spectrum/SpectrumPointerState.h"

namespace
{
using Zone = SpectrumPointerState::HoverZone;

/** A view of 1000 x 500 pixels at (40, 24) that records what the gestures make it do. */
struct FakeView : SpectrumPointerState::Host
{
    // The plot ends at x = 1040 and y = 524; the tests' points at y = 10 lie above it, in the band
    // strip.
    juce::Rectangle<float> plotBounds() const override { return { 40.0f, 24.0f, 1000.0f, 500.0f }; }
    const FrequencyAxis& plotAxis() const override { return axis; }
    bool bandNamesShown() const override { return bandNames; }
    bool plotIsSplit() const override { return split; }
    bool anyLiveCurveShown() const override { return curvesShown; }
    // The height of a press alone picks the curve here: anything below y = 300 counts as the
    // secondary one.
    bool pointsAtSecondary (juce::Point<float> p) const override { return p.y > 300.0f; }

    void repaintInteractiveArea() override { ++interactiveRepaints; }
    void repaintBandStrip() override { ++stripRepaints; }
    void repaintWholeView() override {}
    void hoverZoneChanged (Zone zone) override { zones.push_back (zone); }
    void bandAuditionChanged (const SpectrumPointerState::BandAudition& a) override { bands.push_back (a); }
    void dragAuditionChanged (bool enabled, float, float) override { drags.push_back (enabled); }
    void clearCurves() override { ++clears; }
    void zoomLevelRange (float lo, float hi) override { zooms.push_back ({ lo, hi }); }

    // The axis counts x from the plot's left edge, so the 40 pixel margin is added to get view
    // coordinates.
    float xOf (float hz) const { return 40.0f + frequencyToX (axis, hz, 1000.0f); }

    FrequencyAxis axis;
    bool bandNames = true, split = false, curvesShown = true;
    int interactiveRepaints = 0, stripRepaints = 0, clears = 0;
    std::vector<Zone> zones;
    std::vector<SpectrumPointerState::BandAudition> bands;
    std::vector<bool> drags;
    std::vector<juce::Range<float>> zooms;
};
} // namespace

TEST (SpectrumPointerState, ZonesAreAnnouncedOnlyWhenTheyChange)
{
    FakeView view;
    SpectrumPointerState pointer (view);

    // Five moves cross three zones: two in the strip, two in the plot, one left of it. The second
    // move in a zone must add no entry.
    for (const auto p : { juce::Point<float> (500.0f, 10.0f), { 510.0f, 12.0f }, { 500.0f, 200.0f }, { 520.0f, 210.0f }, { 5.0f, 200.0f } })
        pointer.mouseMove (p);

    EXPECT_EQ (view.zones, (std::vector<Zone> { Zone::bandStrip, Zone::plot, Zone::outside }));
    EXPECT_FALSE (pointer.getHover().active);

    // The pointer is already outside, so the same spot that was the strip before now gives no
    // fourth entry.
    view.bandNames = false;  // without band names the strip is no zone of its own
    pointer.mouseMove ({ 500.0f, 10.0f });
    EXPECT_EQ (view.zones.size(), 3u);
    EXPECT_EQ (pointer.getHoverZone(), Zone::outside);
}

TEST (SpectrumPointerState, HoverReadsFrequencyAndLevelOfEachHalf)
{
    FakeView view;
    SpectrumPointerState pointer (view);
    struct Case { bool split; float y, levelDb; };
    // Levels fall linearly from +3 to -90 dB. In the single view y = 523 is 499 of 500 pixels
    // down: 3 - 0.998 * 93 = -89.814. Split halves are 250 pixels high and each spans the whole
    // range, so y = 149 and y = 399 both lie 125 pixels into their half and read -43.5.
    for (const auto c : { Case { false, 24.0f, 3.0f }, Case { false, 523.0f, -89.814f }, Case { true, 149.0f, -43.5f }, Case { true, 399.0f, -43.5f } })
    {
        view.split = c.split;
        pointer.mouseMove ({ view.xOf (1000.0f), c.y });
        EXPECT_TRUE (pointer.getHover().active);
        EXPECT_NEAR (pointer.getHover().frequencyHz, 1000.0f, 5.0f);
        EXPECT_NEAR (pointer.getHover().levelDb, c.levelDb, 0.01f) << (c.split ? "split " : "single ") << c.y;
    }
}

TEST (SpectrumPointerState, MeasurementNeedsThreePixelsAcrossAndAPlainClickClears)
{
    FakeView view;
    SpectrumPointerState pointer (view);

    // y = 350 is in the range FakeView assigns to the secondary curve, which the measurement takes
    // from the press.
    pointer.mouseDown ({ 300.0f, 350.0f }, false, false);
    EXPECT_TRUE (pointer.getMeasurement().active);
    EXPECT_TRUE (pointer.getMeasurement().onSecondary);
    // 2.5 pixels across stays below the threshold although the pointer moves 250 pixels up;
    // exactly 3 pixels, in the next drag, is enough.
    pointer.mouseDrag ({ 302.5f, 100.0f });
    EXPECT_FALSE (pointer.getMeasurement().dragged) << "a vertical wobble is no drag";
    pointer.mouseDrag ({ 303.0f, 100.0f });
    EXPECT_TRUE (pointer.getMeasurement().dragged);
    pointer.mouseUp ({ 303.0f, 100.0f }, false);
    EXPECT_FALSE (pointer.getMeasurement().active);
    // The release after a real drag ends the measurement but leaves the curves alone.
    EXPECT_EQ (view.clears, 0);

    pointer.mouseDown ({ 300.0f, 200.0f }, false, false);
    pointer.mouseUp ({ 300.0f, 200.0f }, false);
    EXPECT_EQ (view.clears, 1) << "a plain click clears the curves";

    view.curvesShown = false;
    pointer.mouseDown ({ 300.0f, 200.0f }, false, false);
    EXPECT_EQ (view.clears, 2) << "with both curves hidden a press clears at once";
    EXPECT_FALSE (pointer.getMeasurement().active);
}

TEST (SpectrumPointerState, BandAuditionFollowsTheDragAndEndsOnReleaseUnlessKept)
{
    FakeView view;
    SpectrumPointerState pointer (view);

    pointer.mouseDown ({ view.xOf (1000.0f), 10.0f }, false, true);  // right: notch
    ASSERT_EQ (view.bands.size(), 1u);
    EXPECT_EQ (std::string (frequencyBands[(size_t) view.bands[0].band].name), "Mid");
    EXPECT_TRUE (view.bands[0].notch);

    pointer.mouseDrag ({ view.xOf (4000.0f), 10.0f });
    ASSERT_EQ (view.bands.size(), 2u);
    EXPECT_EQ (std::string (frequencyBands[(size_t) view.bands[1].band].name), "Hi-Mid");
    EXPECT_TRUE (view.bands[1].notch) << "the drag keeps the kind of audition";

    pointer.mouseUp ({ view.xOf (4000.0f), 10.0f }, true);
    ASSERT_EQ (view.bands.size(), 3u);
    // Band -1 stands for no audition, so the end is reported through the same callback as a change
    // of band.
    EXPECT_EQ (view.bands[2].band, -1);

    pointer.mouseDown ({ view.xOf (100.0f), 10.0f }, true, false);  // command: keep
    pointer.mouseUp ({ view.xOf (100.0f), 10.0f }, false);
    EXPECT_EQ (pointer.getBandAudition().band, view.bands.back().band);
    // The true result shows that a band was still on after the release; the second call finds
    // none.
    EXPECT_TRUE (pointer.clearBandAudition());
    EXPECT_FALSE (pointer.clearBandAudition()) << "nothing left to end";
}

TEST (SpectrumPointerState, RightDragSweepsTheAuditionAndWheelZoomsOnlyWithCommand)
{
    FakeView view;
    SpectrumPointerState pointer (view);

    pointer.mouseDown ({ view.xOf (500.0f), 200.0f }, false, true);
    pointer.mouseDrag ({ view.xOf (2000.0f), 100.0f });
    EXPECT_NEAR (pointer.getDragAudition().frequencyHz, 2000.0f, 10.0f);
    EXPECT_FALSE (pointer.getDragAudition().labelText.isEmpty());
    pointer.mouseUp ({ view.xOf (2000.0f), 100.0f }, true);
    // One call each for press, drag and release; only the release switches off.
    EXPECT_EQ (view.drags, (std::vector<bool> { true, true, false }));
    EXPECT_TRUE (pointer.getDragAudition().responsePath.isEmpty());

    EXPECT_FALSE (pointer.mouseWheel ({ 300.0f, 200.0f }, false, 0.2f)) << "without command the parent scrolls";
    EXPECT_FALSE (pointer.mouseWheel ({ 5.0f, 200.0f }, true, 0.2f)) << "outside the plot";
    EXPECT_TRUE (pointer.mouseWheel ({ 300.0f, 200.0f }, true, 0.2f));
    ASSERT_EQ (view.zooms.size(), 1u);
    // The default range is 93 dB long, from -90 to +3, so a forward step must make it shorter.
    EXPECT_LT (view.zooms[0].getLength(), 93.0f);
}
