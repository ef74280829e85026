// The oscilloscope's control slots, its spectral colouring and its handling of bad samples,
// driven through the sinks and the base's tick.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScopeTestSupport.h"
#include "support/RepaintRecorder.h"

using namespace orvantis::test;

namespace
{
constexpr double dnan = std::numeric_limits<double>::quiet_NaN();
constexpr double dinf = std::numeric_limits<double>::infinity();
} // namespace

// Each table runs on the same view from top to bottom, so a step can depend on the one before: NaN
// after 2.0 must still read 2.0. Infinity is ignored as well and not limited, or the scale would
// jump to its maximum of 5.
TEST (OscilloscopeControls, SettersLimitAndIgnoreNonFiniteValues)
{
    OscilloscopeView v;
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const float finf = std::numeric_limits<float>::infinity();

    struct FloatCase
    {
        const char* name;
        std::function<void (float)> set;
        std::function<float()> get;
        std::vector<std::pair<float, float>> steps;  // value set, value read afterwards
    };
    // The bpm row ignores a change as small as 0.005 and ends on 140, which the window check after
    // the loop relies on.
    const FloatCase floats[] = {
        { "scale", [&] (float x) { v.setVerticalScale (x); }, [&] { return v.getVerticalScale(); },
          { { 2.0f, 2.0f }, { fnan, 2.0f }, { finf, 2.0f }, { -finf, 2.0f }, { 0.0f, 0.1f }, { 10.0f, 5.0f } } },
        { "brightness", [&] (float x) { v.setDisplayBrightness (x); }, [&] { return v.getDisplayBrightness(); },
          { { 1.5f, 1.5f }, { fnan, 1.5f }, { finf, 1.5f }, { -1.0f, 0.0f }, { 3.0f, 2.0f } } },
        { "bpm", [&] (float x) { v.setBpm (x); }, [&] { return (float) v.getBpm(); },
          { { 10.0f, 20.0f }, { 120.0f, 120.0f }, { 120.005f, 120.0f }, { fnan, 120.0f }, { finf, 120.0f }, { 140.0f, 140.0f } } },
    };
    for (const auto& c : floats)
        for (const auto& [in, out] : c.steps)
        {
            c.set (in);
            EXPECT_FLOAT_EQ (c.get(), out) << c.name << " after " << in;
        }
    // One beat at 140 bpm is 60000 / 140 = 428.57 ms. This has to be read before the table below
    // changes the time division.
    EXPECT_NEAR (v.getWindowLengthMs(), 60000.0f / 140.0f, 0.01f) << "a tempo change recomputes the window";

    struct IntCase
    {
        const char* name;
        std::function<void (int)> set;
        std::function<int()> get;
        std::vector<std::pair<int, int>> steps;
    };
    // Division and free window are limited to 0..7 and 0..5, but a channel mode out of range falls
    // back to 0: 4 gives 0, not 3. The free window row ends on index 2, which the FREE check at
    // the end of the test needs.
    const IntCase ints[] = {
        { "division", [&] (int x) { v.setTimeDivision (x); }, [&] { return v.getTimeDivision(); }, { { -1, 0 }, { 9, 7 }, { 3, 3 } } },
        { "free window", [&] (int x) { v.setFreeWindowIndex (x); }, [&] { return v.getFreeWindowIndex(); }, { { -1, 0 }, { 9, 5 }, { 2, 2 } } },
        { "channel mode", [&] (int x) { v.setChannelMode (x); }, [&] { return v.getChannelMode(); }, { { 2, 2 }, { 4, 0 }, { 3, 3 }, { -1, 0 } } },
    };
    for (const auto& c : ints)
        for (const auto& [in, out] : c.steps)
        {
            c.set (in);
            EXPECT_EQ (c.get(), out) << c.name << " after " << in;
        }

    // Offsets wrap at 32 instead of stopping at a limit: 33 becomes 1 and -1 becomes 31.
    // Non-finite offsets reset to 0, whereas the float setters above keep their old value.
    const std::pair<double, double> offsets[] = { { 33.0, 1.0 }, { -1.0, 31.0 }, { dnan, 0.0 }, { 2.5, 2.5 }, { dinf, 0.0 } };
    for (const auto& [in, out] : offsets)
    {
        v.setTimeOffset (in);
        EXPECT_DOUBLE_EQ (v.getTimeOffset(), out) << "offset " << in;
    }

    v.setDbCursorEnabled (false);
    EXPECT_FALSE (v.isDbCursorEnabled());
    v.setSyncMode (1);
    EXPECT_EQ (v.getSyncMode(), 1);
    EXPECT_FLOAT_EQ (v.getWindowLengthMs(), 1000.0f) << "FREE takes the free window (index 2)";
}

TEST (OscilloscopeControls, SameOffsetAgainDoesNotRepaint)
{
    ScopeFixture f;
    auto& recorder = RepaintRecorder::installOn (f.view);
    f.view.setTimeOffset (1.5);
    EXPECT_GT (recorder.total(), 0);
    recorder.clear();
    // 33.5 wraps to 33.5 - 32 = 1.5, the offset already held. The comparison therefore has to use
    // the wrapped value, or this call would repaint for nothing.
    f.view.setTimeOffset (33.5);
    EXPECT_EQ (recorder.total(), 0);
}

TEST (OscilloscopeTimebase, NonFiniteSamplesEnterAsSilence)
{
    ScopeFixture f;
    f.view.setChannelMode (2);
    f.view.setSpectralColoring (true);
    // The first argument of run() is the position to stop at, not a count. The bad samples thus
    // cover 4800 to 5279, and clean audio follows up to 9600.
    f.run (4800, sine (440.0, 0.5f), sine (440.0, 0.5f));
    f.run (5280, [] (juce::int64 n) { return n % 2 == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN(); },
           [] (juce::int64) { return -std::numeric_limits<float>::infinity(); });
    f.run (9600, sine (440.0, 0.5f), sine (440.0, 0.5f));

    const auto& t = f.traces();
    for (size_t p = 0; p < (size_t) t.traceLength; ++p)
    {
        ASSERT_TRUE (std::isfinite (t.primaryTrace[p]) && std::isfinite (t.secondaryTrace[p])) << p;
        // The hues are checked as well, because the colouring is computed from the same samples
        // and could carry a NaN on after the trace itself has recovered.
        ASSERT_TRUE (std::isfinite (t.primaryHue[p]) && std::isfinite (t.secondaryHue[p])) << p;
    }
    // Position 4900 lies inside the bad stretch and must be exactly 0.
    EXPECT_EQ (t.primaryTrace[4900], 0.0f);
    EXPECT_NE (t.secondaryTrace[9000], 0.0f) << "the tonal part returns after the bad block";
}

TEST (OscilloscopeSpectral, SineColoursItsBarsByItsCentroid)
{
    struct Case
    {
        double hz;
        float lo, hi;
    };
    const Case cases[] = { { 632.0, 0.405f, 0.425f }, { 5000.0, 0.64f, 0.69f } };
    for (const auto& c : cases)
    {
        ScopeFixture f;
        f.view.setSyncMode (1);
        f.view.setSpectralColoring (true);
        // A short run and a paint come first. The layer is read after the longer run without
        // another f.paint(), so the test sees what the run itself left there.
        f.run (480, sine (c.hz, 0.5f), sine (c.hz, 0.5f));
        f.paint();
        f.run (24000, sine (c.hz, 0.5f), sine (c.hz, 0.5f));

        const auto& t = f.traces();
        EXPECT_GT (t.primaryHue[12000], c.lo) << c.hz;
        EXPECT_LT (t.primaryHue[12000], c.hi) << c.hz;

        // The bars carry that hue: the strongest-coloured pixels of the trace layer.
        const auto& image = f.view.getTraceLayer().getImage();
        int inRange = 0, coloured = 0;
        // Looks at every second pixel in the middle half of the width, away from both ends of the
        // trace.
        for (int x = image.getWidth() / 4; x < image.getWidth() * 3 / 4; x += 2)
            for (int y = 0; y < image.getHeight(); y += 2)
            {
                const auto px = image.getPixelAt (x, y);
                // Only opaque, strongly coloured pixels count, which leaves out soft edges and
                // greys whose hue says little.
                if (px.getAlpha() == 255 && px.getSaturation() > 0.5f)
                {
                    ++coloured;
                    // The extra 0.01 on each side allows for the rounding of hues taken back from
                    // 8-bit colours.
                    inRange += (px.getHue() > c.lo - 0.01f && px.getHue() < c.hi + 0.01f) ? 1 : 0;
                }
            }
        // Makes sure the share below rests on enough pixels. With 200 coloured ones, more than 180
        // have to be in range.
        EXPECT_GT (coloured, 100) << c.hz;
        EXPECT_GT (inRange, coloured * 9 / 10) << c.hz;
    }
}
