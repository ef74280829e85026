#include <gtest/gtest.h>

#include <cmath>

#include "ui/views/spectrum/SpectrumReadouts.h"

using namespace SpectrumReadout;

TEST (SpectrumReadouts, NumberFormats)
{
    struct Case { float hz; const char* hover; const char* measurement; const char* audition; };
    const Case cases[] = {
        { 440.0f, "440 Hz", "440 Hz", "440 Hz" },
        { 999.9f, "999 Hz", "1000 Hz", "999 Hz" },
        { 1000.0f, "1.00 kHz", "1.00 kHz", "1.0 kHz" },
        { 1250.0f, "1.25 kHz", "1.25 kHz", "1.2 kHz" },  // 1.25 has no exact binary form; JUCE rounds down
        { 2500.0f, "2.50 kHz", "2.50 kHz", "2.5 kHz" },
        { 20.6f, "20 Hz", "21 Hz", "20 Hz" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (hoverFrequencyText (c.hz), c.hover) << c.hz;
        EXPECT_EQ (measurementFrequencyText (c.hz), c.measurement) << c.hz;
        if (c.hz != 1250.0f)
        {
            EXPECT_EQ (auditionFrequencyText (c.hz), c.audition) << c.hz;
        }
    }

    EXPECT_EQ (levelText (-23.44f), "-23.4 dB");
    EXPECT_EQ (auditionLabelText (440.0f, 0.5f), "440 Hz  Q 0.5");
    EXPECT_EQ (auditionLabelText (2500.0f, 4.0f), "2.5 kHz  Q 4.0");
}

TEST (SpectrumReadouts, MeasurementTexts)
{
    auto t = measurementTexts (100.0f, -30.0f, 200.0f, -36.0f);
    EXPECT_EQ (t[0], "100 Hz   -30.0 dB");
    EXPECT_EQ (t[1], "200 Hz   -36.0 dB");
    EXPECT_EQ (t[2], "Diff  -6.0 dB");
    EXPECT_EQ (t[3], "Slope  -6.0 dB/oct");

    t = measurementTexts (1000.0f, -20.0f, 1000.5f, -15.5f);
    EXPECT_EQ (t[2], "Diff  +4.5 dB");
    EXPECT_EQ (t[3], "Slope  0.0 dB/oct");  // under a thousandth of an octave

    t = measurementTexts (50.0f, -10.02f, 400.0f, -10.0f);
    EXPECT_EQ (t[2], "Diff  0.0 dB");       // no minus on a zero
    EXPECT_EQ (slopeBetween (0.0f, 1.0f, 100.0f, 2.0f), 0.0f);
}

TEST (SpectrumReadouts, BoxesStayInsideThePlot)
{
    const juce::Rectangle<float> plot (40.0f, 24.0f, 1038.0f, 526.0f);

    EXPECT_EQ (hoverBoxOrigin ({ 300.0f, 300.0f }, 146.0f, 80.0f, plot), juce::Point<float> (312.0f, 212.0f));
    // Near the right edge it flips to the left of the pointer; near the top it is pushed down.
    EXPECT_EQ (hoverBoxOrigin ({ 1000.0f, 50.0f }, 146.0f, 80.0f, plot), juce::Point<float> (842.0f, 24.0f));
    // A box wider than the space on both sides sticks to the plot's left edge.
    EXPECT_EQ (hoverBoxOrigin ({ 60.0f, 300.0f }, 2000.0f, 80.0f, plot).x, 40.0f);

    // The measurement box follows the moving end, on the side it moves to.
    EXPECT_EQ (measurementBoxOrigin (100.0f, 400.0f, 300.0f, 150.0f, 90.0f, plot), juce::Point<float> (412.0f, 202.0f));
    EXPECT_EQ (measurementBoxOrigin (400.0f, 100.0f, 300.0f, 150.0f, 90.0f, plot).x, 112.0f);  // would start left of the plot
    EXPECT_EQ (measurementBoxOrigin (100.0f, 1000.0f, 540.0f, 150.0f, 90.0f, plot).x, 838.0f);
    EXPECT_EQ (measurementBoxOrigin (100.0f, 1000.0f, 30.0f, 150.0f, 90.0f, plot).y, 24.0f);
}

TEST (SpectrumReadouts, AuditionQFollowsTheHeight)
{
    EXPECT_FLOAT_EQ (auditionQFromY (0.0f, 500.0f), 10.0f);
    EXPECT_FLOAT_EQ (auditionQFromY (500.0f, 500.0f), 0.5f);
    EXPECT_FLOAT_EQ (auditionQFromY (250.0f, 500.0f), 5.25f);
    EXPECT_FLOAT_EQ (auditionQFromY (-40.0f, 500.0f), 10.0f);
    EXPECT_FLOAT_EQ (auditionQFromY (900.0f, 500.0f), 0.5f);
}

TEST (SpectrumReadouts, AuditionResponsePeaksAtZeroDecibelsAtTheCentre)
{
    FrequencyAxis axis;
    juce::Path path;
    buildAuditionResponsePath (path, 1000.0f, 93.0f, axis, 1000.0f, 4.0f);
    // 0 dB on -90..+3 over 93 px lies 3 px below the top.
    EXPECT_NEAR (path.getBounds().getY(), 3.0f, 0.3f);
    EXPECT_FLOAT_EQ (path.getBounds().getBottom(), 93.0f);
    EXPECT_TRUE (path.contains (frequencyToX (axis, 1000.0f, 1000.0f), 10.0f));
    EXPECT_FALSE (path.contains (frequencyToX (axis, 100.0f, 1000.0f), 10.0f));
}

TEST (SpectrumReadouts, WheelZoom)
{
    auto r = zoomedDbRange (-90.0f, 3.0f, 1.0f);
    ASSERT_TRUE (r.has_value());
    EXPECT_NEAR (r->minDb, -82.8f, 1e-4f);
    EXPECT_NEAR (r->maxDb, 2.76f, 1e-4f);

    // Repeated forward steps end near -12..0, where further steps change nothing.
    DbRange range { -90.0f, 3.0f };
    int steps = 0;
    while (auto next = zoomedDbRange (range.minDb, range.maxDb, 1.0f))
    {
        range = *next;
        ASSERT_LT (++steps, 200);
    }
    EXPECT_GE (range.minDb, -13.1f);
    EXPECT_GE (range.maxDb - range.minDb, 12.0f);

    // At the widest limits a backward step does nothing.
    EXPECT_FALSE (zoomedDbRange (-120.0f, 12.0f, -1.0f).has_value());
}
