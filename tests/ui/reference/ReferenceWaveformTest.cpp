// The reference waveform: its clamped loop, hit zones, gestures and painting.

#include <gtest/gtest.h>

#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/reference/ReferenceWaveform.h"

using namespace orvantis::test;

namespace
{
struct WaveformFixture
{
    ReferenceWaveform waveform;
    std::vector<std::tuple<double, double, bool>> reports;

    explicit WaveformFixture (double duration, int width = 600)
    {
        waveform.setSize (width, 40);
        waveform.setPeaks (std::vector<float> (2048, -0.5f), std::vector<float> (2048, 0.5f), duration);
        waveform.onLoopChanged = [this] (double s, double e, bool committed) { reports.emplace_back (s, e, committed); };
    }

    void press (float x)   { waveform.mouseDown (makeMouseEvent (waveform, x, 20.0f)); }
    void drag (float x)    { waveform.mouseDrag (makeMouseEvent (waveform, x, 20.0f)); }
    void release (float x) { waveform.mouseUp (makeMouseEvent (waveform, x, 20.0f, {})); }
};
} // namespace

TEST (ReferenceWaveform, SetLoopClampsToTheFile)
{
    struct Case
    {
        double duration, start, end, expectedStart, expectedEnd;
    };
    const Case cases[] = {
        { 120.0, -5.0, 30.0, 0.0, 30.0 },
        { 120.0, 10.0, 10.2, 10.0, 11.0 },
        { 120.0, 10.0, 100.0, 10.0, 70.0 },
        { 0.5, 0.2, 0.3, 0.0, 0.5 },
        { 120.0, 119.8, 125.0, 119.0, 120.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.duration) + " s file, " + juce::String (c.start) + ".." + juce::String (c.end));
        WaveformFixture f (c.duration);
        f.waveform.setLoop (c.start, c.end, false);
        EXPECT_NEAR (f.waveform.getLoopStart(), c.expectedStart, 1e-9);
        EXPECT_NEAR (f.waveform.getLoopEnd(), c.expectedEnd, 1e-9);
        ASSERT_EQ (f.reports.size(), 1u);
        EXPECT_FALSE (std::get<2> (f.reports[0]));
    }
}

TEST (ReferenceWaveform, UnchangedLoopReportsOnlyWhenCommitted)
{
    WaveformFixture f (60.0);
    f.waveform.setLoop (5.0, 25.0, false);
    f.waveform.setLoop (5.0, 25.0, false);
    EXPECT_EQ (f.reports.size(), 1u);
    f.waveform.setLoop (5.0, 25.0, true);
    ASSERT_EQ (f.reports.size(), 2u);
    EXPECT_TRUE (std::get<2> (f.reports[1]));

    // Nothing loaded, or values that are no numbers: nothing happens.
    f.waveform.setLoop (std::nan (""), 10.0, true);
    ReferenceWaveform empty;
    bool reported = false;
    empty.onLoopChanged = [&] (double, double, bool) { reported = true; };
    empty.setLoop (1.0, 5.0, true);
    EXPECT_EQ (f.reports.size(), 2u);
    EXPECT_FALSE (reported);
    EXPECT_DOUBLE_EQ (empty.getLoopEnd(), 20.0);
}

TEST (ReferenceWaveform, HitZonesUseTheExactEdges)
{
    // A 1 s loop in 3 minutes at 600 px spans 3.3 px: drawn 4 px wide, tested against 3.3.
    WaveformFixture f (180.0);
    f.waveform.setLoopSilently (60.0, 61.0);
    const float sx = f.waveform.timeToX (60.0), ex = f.waveform.timeToX (61.0);
    EXPECT_NEAR (ex - sx, 3.333f, 0.01f);

    using Zone = ReferenceWaveform::Zone;
    const struct { float x; Zone zone; } cases[] = {
        { sx, Zone::startEdge },        { ex, Zone::startEdge },  // narrower than 12 px: the start wins
        { sx - 6.0f, Zone::startEdge }, { ex + 5.0f, Zone::endEdge },
        { sx - 7.0f, Zone::outside },   { ex + 10.0f, Zone::outside },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.waveform.hitTestLoop (c.x), c.zone) << "x " << c.x;

    f.waveform.setLoopSilently (60.0, 120.0);
    EXPECT_EQ (f.waveform.hitTestLoop (f.waveform.timeToX (90.0)), Zone::inside);
    EXPECT_EQ (f.waveform.hitTestLoop (f.waveform.timeToX (120.0) + 3.0f), Zone::endEdge);

    ReferenceWaveform empty;
    empty.setSize (600, 40);
    EXPECT_EQ (empty.hitTestLoop (3.0f), Zone::startEdge);  // both edges sit at x 0
}

TEST (ReferenceWaveform, PressOutsideMovesTheLoopThereAndDragsIt)
{
    WaveformFixture f (60.0);
    f.waveform.setLoopSilently (0.0, 20.0);

    f.press (f.waveform.timeToX (42.0));
    EXPECT_NEAR (f.waveform.getLoopStart(), 42.0, 0.01);
    EXPECT_NEAR (f.waveform.getLoopEnd(), 60.0, 1e-9);  // capped at the end: 18 s long now
    ASSERT_FALSE (f.reports.empty());
    EXPECT_TRUE (std::get<2> (f.reports.back()));

    f.drag (f.waveform.timeToX (30.0));
    EXPECT_NEAR (f.waveform.getLoopStart(), 30.0, 0.01);
    EXPECT_NEAR (f.waveform.getLoopEnd() - f.waveform.getLoopStart(), 18.0, 0.01);
    EXPECT_FALSE (std::get<2> (f.reports.back()));

    // Against the start of the file the loop shortens, and keeps that length when moved back.
    f.drag (f.waveform.timeToX (0.0) - 50.0f);
    EXPECT_DOUBLE_EQ (f.waveform.getLoopStart(), 0.0);
    f.release (0.0f);
    EXPECT_TRUE (std::get<2> (f.reports.back()));
}

TEST (ReferenceWaveform, DraggingTheStartEdgeStopsBeforeTheEnd)
{
    WaveformFixture f (60.0);
    f.waveform.setLoopSilently (10.0, 20.0);
    f.press (f.waveform.timeToX (10.0));
    f.drag (f.waveform.timeToX (30.0));
    // The start stops 1 ms before the end, then the minimum length pushes the end later.
    EXPECT_NEAR (f.waveform.getLoopStart(), 19.999, 1e-6);
    EXPECT_NEAR (f.waveform.getLoopEnd(), 20.999, 1e-6);

    f.waveform.setLoopSilently (40.0, 50.0);
    f.release (0.0f);
    f.press (f.waveform.timeToX (50.0));
    f.drag (f.waveform.timeToX (60.0) + 20.0f);
    EXPECT_NEAR (f.waveform.getLoopEnd(), 60.0, 1e-9);
}

TEST (ReferenceWaveform, WithoutAFileAClickBrowsesAndNeverDrags)
{
    ReferenceWaveform waveform;
    waveform.setSize (400, 40);
    int browsed = 0, reports = 0;
    waveform.onBrowse = [&] { ++browsed; };
    waveform.onLoopChanged = [&] (double, double, bool) { ++reports; };

    waveform.mouseDown (makeMouseEvent (waveform, 100.0f, 20.0f));
    waveform.mouseDrag (makeMouseEvent (waveform, 200.0f, 20.0f));
    waveform.mouseUp (makeMouseEvent (waveform, 200.0f, 20.0f, {}));
    EXPECT_EQ (browsed, 1);
    EXPECT_EQ (reports, 0);
}

TEST (ReferenceWaveform, PaintsColumnsLoopEdgesAndPlayhead)
{
    setCurrentTheme (0);
    ReferenceWaveform waveform;
    waveform.setSize (300, 40);
    // Only positive values: the columns still reach down to the centre line.
    waveform.setPeaks (std::vector<float> (2048, 0.0f), std::vector<float> (2048, 0.5f), 30.0);
    waveform.setLoopSilently (10.0, 20.0);
    waveform.setPlayhead (25.0);

    const auto image = paintToImage (waveform);
    const auto loopColumn = currentPalette.referencePrimaryTrace;
    // The loop's edge line in the reference colour, the playhead in the accent.
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 30), loopColumn, 8));
    EXPECT_TRUE (coloursNear (image.getPixelAt (250, 5), currentPalette.primaryTrace, 8));
    // Inside the loop the column covers centre to 0.5 up (y 11..20), nothing below the centre.
    EXPECT_NE (image.getPixelAt (150, 15), image.getPixelAt (150, 30));
    EXPECT_EQ (image.getPixelAt (150, 30), image.getPixelAt (150, 32));

    // Without a file: the status text over the plain fill.
    ReferenceWaveform empty;
    empty.setSize (300, 40);
    empty.setStatusText ("Drop an audio file here or click to browse");
    const auto blank = paintToImage (empty);
    EXPECT_GT (countPixelsNear (blank, currentPalette.textDim, 60, { 0, 10, 300, 20 }), 20);
}
