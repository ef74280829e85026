/*
 * Checks the stereo analysis classes on their own, without a panel or a timer. Most tests build a
 * pair of sample rings from a formula of the index, pass pointers to them into update() often
 * enough for the smoothing to settle, and compare the result with figures worked out by hand. The
 * analysers keep state from one update to the next, so the number of calls and the seconds given
 * to them are part of each expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/SignalGenerators.h"
#include "ui/views/meters/OctaveCorrelation.h"
#include "ui/views/meters/PersistenceImage.h"
#include "ui/views/meters/PhaseCorrelation.h"
#include "ui/views/meters/PolarHistogram.h"

namespace
{
/** Two rings of n samples filled from a function of the index, oldest at 0. */
struct Rings
{
    // Both vectors have their full size before f runs, once per index in rising order, so a
    // formula may treat i as the sample's position in time.
    Rings (int n, std::function<std::pair<float, float> (int)> f) : left ((size_t) n), right ((size_t) n)
    {
        for (int i = 0; i < n; ++i)
            std::tie (left[(size_t) i], right[(size_t) i]) = f (i);
    }

    // The history gets raw pointers into the two vectors, so this object has to outlive it and the
    // vectors must not be resized in between.
    StereoHistory history() const { return { left.data(), right.data(), (int) left.size(), 0 }; }

    std::vector<float> left, right;
};

float sine (int i, double hz, double rate = 48000.0)
{
    return orvantis::test::sineSample (hz, rate, i);
}
} // namespace

TEST (PolarHistogram, EachStereoPositionHasItsBin)
{
    // bin and otherBin are equal where one answer is right. Exact anti-phase lies on the seam
    // where the two ends of the half circle meet, so 0 and 120 both count. From mono at 60, the 45
    // degrees to a single channel span 30 bins, which makes 1.5 degrees per bin.
    struct Case { const char* name; float l, r; int bin; int otherBin; };
    const Case cases[] = {
        { "mono", 0.5f, 0.5f, 60, 60 },       { "mono negative", -0.5f, -0.5f, 60, 60 },
        { "left only", 0.5f, 0.0f, 90, 90 },  { "left only negative", -0.5f, 0.0f, 90, 90 },
        { "right only", 0.0f, 0.5f, 30, 30 }, { "right only negative", 0.0f, -0.5f, 30, 30 },
        { "anti-phase", 0.5f, -0.5f, 120, 0 },
    };

    for (const auto& c : cases)
    {
        const int b = PolarHistogram::binOf (c.l, c.r);
        EXPECT_TRUE (b == c.bin || b == c.otherBin) << c.name << " landed in " << b;
    }

    // -1 is not an index, so code that counts samples into bins has to test for it first.
    EXPECT_EQ (PolarHistogram::binOf (0.0f, 0.0f), -1) << "silence has no angle";
    EXPECT_EQ (PolarHistogram::binOf (std::nanf (""), 0.5f), -1);

    // A sine in anti-phase swings through both ends.
    Rings rings (1024, [] (int i) { const float v = sine (i, 440.0); return std::pair<float, float> { v, -v }; });
    PolarHistogram h;
    for (int i = 0; i < 100; ++i)
        h.update (rings.history(), 0.016f);
    // The positive and negative halves of the sine point to opposite ends, so neither end has to
    // reach 1; more than half is enough.
    EXPECT_GT (h.getBins()[0], 0.5f);
    EXPECT_GT (h.getBins()[120], 0.5f);
    EXPECT_NEAR (h.getBins()[60], 0.0f, 1e-6f);
}

TEST (PolarHistogram, FullestBinBecomesOneAndSilenceDecays)
{
    Rings mono (1024, [] (int i) { const float v = sine (i, 100.0); return std::pair<float, float> { v, v }; });
    PolarHistogram h;
    for (int i = 0; i < 200; ++i)
        h.update (mono.history(), 0.016f);
    EXPECT_NEAR (h.getBins()[60], 1.0f, 1e-4f);
    // Equal channels have the same angle at every level, so the whole sine must fall into bin 60.
    // Anything in 59 or 61 would mean that the level shifts the bin.
    EXPECT_NEAR (h.getBins()[59] + h.getBins()[61], 0.0f, 1e-6f);

    // 0.12 s of silence takes the bin to 1/e.
    Rings silence (1024, [] (int) { return std::pair<float, float> { 0.0f, 0.0f }; });
    h.update (silence.history(), 0.12f);
    // One call that carries 0.12 s has to do the full decay to 0.368, so the fall depends on
    // elapsed time and not on the number of calls.
    EXPECT_NEAR (h.getBins()[60], std::exp (-1.0f), 1e-3f);
}

TEST (PhaseCorrelation, TendsToPlusOneMinusOneAndZero)
{
    struct Case { const char* name; std::function<std::pair<float, float> (int)> f; float want; };
    juce::Random random (7);
    // At 375 Hz a cycle is 48000 / 375 = 128 samples, so an offset of 32 is a quarter cycle and
    // the products cancel. With one or both channels silent the energy product is 0, and the
    // expected reading is 0 instead of the result of a division by zero.
    const Case cases[] = {
        { "mono", [] (int i) { const float v = sine (i, 300.0); return std::pair<float, float> { v, v }; }, 1.0f },
        { "anti-phase", [] (int i) { const float v = sine (i, 300.0); return std::pair<float, float> { v, -v }; }, -1.0f },
        { "left only", [] (int i) { return std::pair<float, float> { sine (i, 300.0), 0.0f }; }, 0.0f },
        { "quadrature", [] (int i) { return std::pair<float, float> { sine (i, 375.0), sine (i + 32, 375.0) }; }, 0.0f },
        { "silence", [] (int) { return std::pair<float, float> { 0.0f, 0.0f }; }, 0.0f },
    };

    for (const auto& c : cases)
    {
        Rings rings (8192, c.f);
        PhaseCorrelation p;
        // Each tick closes 0.15 of the gap, so after 60 ticks 0.85^60, about 0.00006, of the start
        // is left, far inside the 0.01 tolerance.
        for (int i = 0; i < 60; ++i)
            p.update (rings.history());
        EXPECT_NEAR (p.getValue(), c.want, 0.01f) << c.name;
    }

    // The smoothing is per tick: one tick of mono from 0 gives 0.15.
    Rings mono (8192, [] (int i) { const float v = sine (i, 300.0); return std::pair<float, float> { v, v }; });
    PhaseCorrelation p;
    p.update (mono.history());
    EXPECT_NEAR (p.getValue(), 0.15f, 1e-4f);
}

TEST (OctaveCorrelation, BandEdgesAt44100)
{
    struct Case { int band, lo, hi; };
    // The figures fit bins of 44100 / 8192 = 5.38 Hz. Bands 1 and 2 overlap by a bin because each
    // edge is rounded outwards or inwards from its own band's centre. Band 9 would end near 22.6
    // kHz, above half the sample rate, so it stops at bin 4096.
    const Case cases[] = { { 0, 4, 8 }, { 1, 8, 17 }, { 2, 16, 33 }, { 9, 2102, 4096 } };
    for (const auto& c : cases)
    {
        const auto b = OctaveCorrelation::bandBins (c.band, 44100.0);
        EXPECT_EQ (b.lo, c.lo) << "band " << c.band;
        EXPECT_EQ (b.hi, c.hi) << "band " << c.band;
    }

    EXPECT_NEAR (OctaveCorrelation::timeConstant (0), 0.19f, 0.001f);
    EXPECT_NEAR (OctaveCorrelation::timeConstant (1), 0.095f, 0.001f);
    // Halving once more would give about 0.048 s; the expected 0.05 shows that the time constant
    // stops shrinking here.
    EXPECT_FLOAT_EQ (OctaveCorrelation::timeConstant (2), 0.05f);
}

TEST (OctaveCorrelation, ToneInPhaseAndToneInAntiPhaseReadInTheirBands)
{
    Rings rings (8192, [] (int i)
    {
        // The low tone has the same sign in both channels and the high one opposite signs, so a
        // single broadband figure could not tell them apart. Together they peak at no more than
        // 0.8.
        const float low = 0.4f * sine (i, 125.0), high = 0.4f * sine (i, 2000.0);
        return std::pair<float, float> { low + high, low - high };
    });

    OctaveCorrelation o;
    for (int i = 0; i < 40; ++i)
        o.update (rings.history(), 48000.0, 0.016f);

    const auto& v = o.getValues();
    EXPECT_NEAR (v[2], 1.0f, 0.02f) << "125 Hz in phase";
    EXPECT_NEAR (v[6], -1.0f, 0.02f) << "2 kHz in anti-phase";
    // A band without energy has to read 0, not the ratio of two rounding errors.
    EXPECT_NEAR (v[9], 0.0f, 1e-6f) << "16 kHz band has no energy";
}

TEST (PersistenceImage, ADotFadesToAboutFourPercentInTwentyTicks)
{
    const juce::Colour bg (0xff101010), dot (0xfff0c040);
    PersistenceImage p;
    ASSERT_TRUE (p.rebuild (100, 1.0f, bg));

    // Left only, so the dots sit on the rising diagonal away from the centre.
    Rings left (1024, [] (int) { return std::pair<float, float> { 0.6f, 0.0f }; });
    p.update (left.history(), bg, dot);
    // Gives x = 50 + 0.6 x 22 = 63.2 and y = 50 - 0.6 x 22 = 36.8, which the lambda rounds to
    // pixel (63, 37).
    const auto where = PersistenceImage::dotPosition (0.6f, 0.0f, 100, 100);
    const auto at = [&] { return p.getImage().getPixelAt (juce::roundToInt (where.x), juce::roundToInt (where.y)); };
    ASSERT_EQ (at().getARGB(), dot.getARGB());

    Rings silence (1024, [] (int) { return std::pair<float, float> { 0.0f, 0.0f }; });
    for (int i = 0; i < 20; ++i)
        p.update (silence.history(), bg, dot);

    // Red runs from 16 to 240, so the trail has 224 levels. 0.852^20 is 0.040, or about 9 of them,
    // and the tolerance of 0.015 leaves some 3 levels for rounding in 8 bits.
    const float left20 = (float) (at().getRed() - bg.getRed()) / (float) (dot.getRed() - bg.getRed());
    EXPECT_NEAR (left20, std::pow (218.0f / 256.0f, 20.0f), 0.015f);
    EXPECT_GT (left20, 0.02f);

    // The trail ends in the background itself, in every channel.
    for (int i = 0; i < 60; ++i)
        p.update (silence.history(), bg, dot);
    // After 80 fades the exact remainder is far below one level. Equality also demands that
    // rounding does not hold the trail a level or two away from the background.
    EXPECT_EQ (at().getARGB(), bg.getARGB());
    EXPECT_EQ (p.getImage().getPixelAt (3, 3).getARGB(), bg.getARGB());
}

TEST (PersistenceImage, DotsLandWhereTheGoniometerOrientationPutsThem)
{
    // Independent of the drawing code: on a 100 px square, x = 50 + (L - R) x 22 and
    // y = 50 - (L + R) x 22, so a left-only signal leans up and right, a right-only one up and left.
    struct Case { const char* name; float left, right; int x, y; };
    const Case cases[] = {
        { "left only", 0.6f, 0.0f, 63, 37 },  { "right only", 0.0f, 0.6f, 37, 37 },
        { "mono", 0.5f, 0.5f, 50, 28 },       { "anti-phase", 0.5f, -0.5f, 72, 50 },
    };
    const juce::Colour bg (0xff101010), dot (0xfff0c040);

    for (const auto& c : cases)
    {
        PersistenceImage p;
        ASSERT_TRUE (p.rebuild (100, 1.0f, bg));
        Rings signal (1024, [&] (int) { return std::pair<float, float> { c.left, c.right }; });
        p.update (signal.history(), bg, dot);

        EXPECT_EQ (p.getImage().getPixelAt (c.x, c.y).getARGB(), dot.getARGB()) << c.name;
        // The mirrored pixel must be unlit unless the dot lies on the centre line: left only
        // lights (63, 37) but not (37, 37), while mono at x = 50 is its own mirror image. This
        // catches swapped channels.
        EXPECT_EQ (p.getImage().getPixelAt (100 - c.x, c.y).getARGB() == dot.getARGB(), c.x == 50) << c.name << ": mirrored";
    }
}

TEST (PersistenceImage, ResizeKeepsTheTrailsAndScaleMakesAnImageOfTheNewSize)
{
    const juce::Colour bg (0xff000000), dot (0xff00ff00);
    PersistenceImage p;
    p.rebuild (100, 1.0f, bg);
    Rings left (1024, [] (int) { return std::pair<float, float> { 0.8f, 0.0f }; });
    p.update (left.history(), bg, dot);

    EXPECT_FALSE (p.rebuild (100, 1.0f, bg)) << "same side and scale keep the image";
    EXPECT_TRUE (p.rebuild (150, 1.0f, bg));
    EXPECT_EQ (p.getImage().getWidth(), 150);
    const auto where = PersistenceImage::dotPosition (0.8f, 0.0f, 150, 150);
    // Stretching from 100 to 150 pixels may blend the dot with the black around it, so the test
    // asks for a clear green and not for the exact colour.
    EXPECT_GT (p.getImage().getPixelAt ((int) where.x, (int) where.y).getGreen(), 100) << "the dot, stretched";

    EXPECT_TRUE (p.rebuild (150, 2.0f, bg));
    // The side is given in unscaled units: 150 at scale 2 makes 300 pixels.
    EXPECT_EQ (p.getImage().getWidth(), 300);
    EXPECT_FLOAT_EQ (p.getScale(), 2.0f);
}

TEST (StereoAnalysis, BrokenSamplesLeaveNoLastingTrace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Rings broken (8192, [&] (int i)
    {
        const float v = 0.5f * sine (i, 250.0);
        // Index 0 meets all three conditions, and the first return wins. The value 3.0e38 is
        // finite, so a test for NaN and infinity lets it through, yet its square and the
        // difference of the channels overflow a float.
        if (i % 997 == 0) return std::pair<float, float> { nan, v };
        if (i % 1499 == 0) return std::pair<float, float> { v, inf };
        if (i % 2003 == 0) return std::pair<float, float> { 3.0e38f, -3.0e38f };
        return std::pair<float, float> { v, v };
    });
    Rings clean (8192, [] (int i) { const float v = 0.5f * sine (i, 250.0); return std::pair<float, float> { v, v }; });

    PolarHistogram polar;
    PhaseCorrelation correlation;
    OctaveCorrelation octaves;
    PersistenceImage image;
    image.rebuild (80, 1.0f, juce::Colours::black);

    for (int i = 0; i < 5; ++i)
    {
        polar.update (broken.history(), 0.016f);
        correlation.update (broken.history());
        octaves.update (broken.history(), 48000.0, 0.016f);
        image.update (broken.history(), juce::Colours::black, juce::Colours::white);
    }
    // Clean audio cannot wash a NaN out of a smoothed value, since any mix with NaN is NaN again.
    // These 60 ticks therefore recover only if nothing non-finite entered the state.
    for (int i = 0; i < 60; ++i)
    {
        polar.update (clean.history(), 0.016f);
        correlation.update (clean.history());
        octaves.update (clean.history(), 48000.0, 0.016f);
    }

    for (const float b : polar.getBins())
        ASSERT_TRUE (std::isfinite (b));
    EXPECT_NEAR (polar.getBins()[60], 1.0f, 0.01f);
    EXPECT_NEAR (correlation.getValue(), 1.0f, 0.01f);
    for (const float v : octaves.getValues())
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_NEAR (octaves.getValues()[3], 1.0f, 0.02f);
}
