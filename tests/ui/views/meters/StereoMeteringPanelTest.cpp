/*
 * Drives the whole stereo metering panel as its timer would, but by hand: a feeder pushes
 * generated audio and runs the tick, and the tests then read the bins, correlations, layout and
 * persistence image. The fixture stops the real timer, so the values depend only on the ticks a
 * test asks for. The drawing functions for the correlation bar are checked separately, by pixel,
 * on an image of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MeterTestSupport.h"
#include "support/ScopedTheme.h"
#include "support/UiTestHelpers.h"
#include "ui/look/ThemePalette.h"
#include "ui/views/meters/StereoMeteringDrawing.h"
#include "ui/views/meters/StereoMeteringPanel.h"

using namespace orvantis::test;

namespace
{
struct StereoFixture
{
    // The timer stops first so that no tick comes in between. The panel must be visible, since a
    // hidden one pauses its analysis, and it needs its size and sample rate before the first tick,
    // which runs here without any samples pushed.
    explicit StereoFixture (int w = 180, int h = 600)
    {
        panel.stopTimer();
        panel.setVisible (true);
        panel.setSize (w, h);
        panel.setSampleRate (48000.0);
        panel.timerCallback();
    }

    /** Pixels of the persistence image that differ clearly from the background. */
    int litPixels() const
    {
        // Counts everything and subtracts the pixels near the background, so a trail that has
        // faded to within the tolerance of 8 no longer counts as lit.
        const auto& image = panel.getPersistenceImage().getImage();
        return image.getWidth() * image.getHeight() - countPixelsNear (image, currentPalette.background, 8);
    }

    StereoMeteringPanel panel;
};

int largestBin (const std::array<float, PolarHistogram::numBins>& bins)
{
    // On a tie the first bin wins, so empty bins give 0. That is also a valid answer for
    // anti-phase, which is why the caller checks the height of the bin as well.
    return (int) (std::max_element (bins.begin(), bins.end()) - bins.begin());
}
} // namespace

TEST (StereoMeteringPanel, PolarBinsOfTheClassicSignals)
{
    struct Case { const char* name; StereoFunction signal; int bin, otherBin; };
    const Case cases[] = {
        { "mono", tone (440.0, 0.5f, 0.5f), 60, 60 },
        { "left only", tone (440.0, 0.5f, 0.0f), 90, 90 },
        { "right only", tone (440.0, 0.0f, 0.5f), 30, 30 },
        { "anti-phase", tone (440.0, 0.5f, -0.5f), 0, 120 },
    };

    for (const auto& c : cases)
    {
        StereoFixture f;
        // The mode is set before any audio because a change of mode clears the goniometer.
        f.panel.setGoniometerMode (GoniometerMode::polar);
        StereoFeeder feed (c.signal, 48000.0);
        feed.ticks (f.panel, 40);

        const auto& bins = f.panel.getPolarBins();
        const int top = largestBin (bins);
        EXPECT_TRUE (top == c.bin || top == c.otherBin) << c.name << ": " << top;
        // Anti-phase shares its content between both ends, so its fullest bin changes from tick to tick.
        EXPECT_NEAR (bins[(size_t) top], 1.0f, c.bin != c.otherBin ? 0.05f : 0.01f) << c.name;
    }
}

TEST (StereoMeteringPanel, CorrelationFollowsTheSignalThroughTheTick)
{
    struct Case { const char* name; StereoFunction signal; float want, tolerance; };
    // The noise has no exact figure: 0.75 with a tolerance of 0.24 only demands a reading between
    // 0.51 and 0.99, clearly positive but short of mono.
    const Case cases[] = {
        { "mono", tone (300.0, 0.5f, 0.5f), 1.0f, 0.01f },
        { "anti-phase", tone (300.0, 0.5f, -0.5f), -1.0f, 0.01f },
        { "left only", tone (300.0, 0.5f, 0.0f), 0.0f, 0.001f },
        { "mostly mid", musicLikeNoise(), 0.75f, 0.24f },
    };

    for (const auto& c : cases)
    {
        StereoFixture f;
        StereoFeeder feed (c.signal, 48000.0);
        feed.ticks (f.panel, 60);
        EXPECT_NEAR (f.panel.getCorrelation(), c.want, c.tolerance) << c.name;

        if (c.tolerance < 0.1f)  // the tone's band reads the same; bands without energy read 0
        {
            const auto& bands = f.panel.getOctaveCorrelation();
            // Band 3 is centred on 250 Hz and reaches from about 177 to 354 Hz, so it holds the
            // 300 Hz tone; band 8, around 8 kHz, holds nothing.
            EXPECT_NEAR (bands[3], c.want, 0.02f) << c.name;
            EXPECT_NEAR (bands[8], 0.0f, 1e-3f) << c.name;
        }
    }
}

TEST (StereoMeteringPanel, OctaveBandsSeparateTwoTonesOfOppositePhase)
{
    StereoFixture f;
    // With a for the low tone and b for the high one, the channels are a + b and a - b. Their
    // product is a² - b², which averages to about 0 when both tones are equally strong.
    StereoFeeder feed (sum (tone (125.0, 0.4f, 0.4f), tone (2000.0, 0.4f, -0.4f)), 48000.0);
    feed.ticks (f.panel, 40);

    const auto& v = f.panel.getOctaveCorrelation();
    EXPECT_NEAR (v[2], 1.0f, 0.02f);
    EXPECT_NEAR (v[6], -1.0f, 0.02f);
    EXPECT_GT (f.panel.getCorrelation(), -0.1f);
    EXPECT_LT (f.panel.getCorrelation(), 0.1f) << "equal parts of both cancel in the whole";
}

TEST (StereoMeteringPanel, LayoutOfTheColumn)
{
    struct Case { int w, h; juce::Rectangle<int> gonio, correlation, octave, square; };
    // The goniometer is as high as the column is wide, but leaves 62 for the correlation and 96
    // for the octaves: 400 - 62 - 96 = 242. It keeps at least 60, so at height 200 the octaves
    // shrink to 78 instead. At height 40 all areas are cut at the bottom edge, and the lower two
    // keep their y with no height. The square keeps a side of at least 40, even where it then
    // sticks out of its area.
    const Case cases[] = {
        { 180, 600, { 0, 0, 180, 180 }, { 0, 180, 180, 62 }, { 0, 242, 180, 358 }, { 10, 20, 160, 160 } },
        { 320, 400, { 0, 0, 320, 242 }, { 0, 242, 320, 62 }, { 0, 304, 320, 96 }, { 49, 20, 222, 222 } },
        { 180, 200, { 0, 0, 180, 60 }, { 0, 60, 180, 62 }, { 0, 122, 180, 78 }, { 70, 20, 40, 40 } },
        { 180, 40, { 0, 0, 180, 40 }, { 0, 60, 180, 0 }, { 0, 122, 180, 0 }, { 70, 10, 40, 40 } },
    };

    for (const auto& c : cases)
    {
        StereoFixture f (c.w, c.h);
        EXPECT_EQ (f.panel.getGoniometerArea(), c.gonio) << c.w << " x " << c.h;
        EXPECT_EQ (f.panel.getCorrelationArea(), c.correlation) << c.w << " x " << c.h;
        EXPECT_EQ (f.panel.getOctaveArea(), c.octave) << c.w << " x " << c.h;
        EXPECT_EQ (f.panel.getGoniometerSquare(), c.square) << c.w << " x " << c.h;
    }

    // The bar starts 22 below the top of its area, 180 + 22 = 202, and the labels follow 2 below
    // its end, 202 + 18 + 2 = 222.
    const auto bar = StereoMeteringDrawing::correlationBarIn ({ 0, 180, 180, 62 });
    EXPECT_FLOAT_EQ (bar.y, 202.0f);
    EXPECT_FLOAT_EQ (bar.height, 18.0f);
    EXPECT_FLOAT_EQ (bar.fillHeight, 18.0f);
    EXPECT_EQ (bar.labelY, 222);
}

TEST (StereoMeteringPanel, ModeSwitchClearsTheGoniometerButNotTheCorrelation)
{
    StereoFixture f;
    StereoFeeder feed (musicLikeNoise(), 48000.0);
    feed.ticks (f.panel, 10);
    ASSERT_GT (f.litPixels(), 50);
    // Read before any change of mode, as the reference for the second panel below.
    const float correlation = f.panel.getCorrelation();

    f.panel.setGoniometerMode (GoniometerMode::lissajous);  // the same mode: nothing
    EXPECT_GT (f.litPixels(), 50);

    f.panel.setGoniometerMode (GoniometerMode::polar);
    EXPECT_EQ (f.litPixels(), 0);
    feed.ticks (f.panel, 5);
    EXPECT_GT (f.panel.getPolarBins()[60], 0.1f);
    // More ticks in polar mode must not draw dots that would show up on the way back.
    EXPECT_EQ (f.litPixels(), 0) << "the picture rests in polar mode";

    f.panel.setGoniometerMode (GoniometerMode::lissajous);
    EXPECT_EQ (f.litPixels(), 0);
    for (const float b : f.panel.getPolarBins())
        EXPECT_EQ (b, 0.0f);

    // A second panel gets the same 10 ticks and is read after its switch. Equality holds only if
    // the switch leaves the correlation alone and musicLikeNoise() yields the same samples each
    // time it is called.
    StereoFixture g;
    StereoFeeder again (musicLikeNoise(), 48000.0);
    again.ticks (g.panel, 10);
    g.panel.setGoniometerMode (GoniometerMode::polar);
    EXPECT_FLOAT_EQ (g.panel.getCorrelation(), correlation);
}

TEST (StereoMeteringPanel, TrailsSurviveAResizeAndAScaleChange)
{
    StereoFixture f;
    StereoFeeder feed (tone (200.0, 0.7f, 0.0f), 48000.0);  // the rising diagonal
    feed.ticks (f.panel, 3);
    const int before = f.litPixels();
    ASSERT_GT (before, 20);

    f.panel.setSize (260, 600);
    // The image side is the width less a margin of 20: 260 - 20 = 240, up from 160. No tick runs
    // in between, so extra lit pixels can only come from stretching the old ones.
    EXPECT_EQ (f.panel.getPersistenceImage().getImage().getWidth(), 240);
    EXPECT_GT (f.litPixels(), before) << "the old dots, stretched";

    // Drawn at twice the size on screen: the next paint makes an image of twice the pixels.
    juce::Component holder;
    // Twice 260 x 600, so the doubled panel fits into the holder.
    holder.setSize (520, 1200);
    holder.addAndMakeVisible (f.panel);
    f.panel.setTransform (juce::AffineTransform::scale (2.0f));
    paintToImage (holder);
    // 240 at scale 2 gives 480. The panel learns its scale on screen when it is painted, so this
    // check has to follow paintToImage().
    EXPECT_EQ (f.panel.getPersistenceImage().getImage().getWidth(), 480);
    EXPECT_GT (f.litPixels(), before);
    // The holder does not own the panel, which is a member of the fixture and outlives it.
    holder.removeChildComponent (&f.panel);
}

TEST (StereoMeteringPanel, HiddenPanelPausesAndResumesWhereItWas)
{
    StereoFixture f;
    StereoFeeder feed (tone (300.0, 0.5f, 0.5f), 48000.0);
    feed.ticks (f.panel, 10);
    const float c = f.panel.getCorrelation();
    // Copied by value, so later ticks cannot change what the comparison below relies on.
    const auto bands = f.panel.getOctaveCorrelation();

    f.panel.setVisible (false);
    StereoFeeder anti (tone (300.0, 0.5f, -0.5f), 48000.0);
    // The audio is still pushed and the ticks still run, but the readings must not move while the
    // panel is hidden.
    anti.ticks (f.panel, 10);
    EXPECT_FLOAT_EQ (f.panel.getCorrelation(), c);
    EXPECT_EQ (f.panel.getOctaveCorrelation(), bands);

    f.panel.setVisible (true);
    anti.ticks (f.panel, 1);
    EXPECT_LT (f.panel.getCorrelation(), c) << "the history kept filling while hidden";

    // A tick without samples changes nothing.
    const float now = f.panel.getCorrelation();
    f.panel.timerCallback();
    EXPECT_FLOAT_EQ (f.panel.getCorrelation(), now);
}

TEST (StereoMeteringPanel, ANanSampleThenCleanAudioLeavesEveryValueFinite)
{
    // Runs once per goniometer mode, since each mode feeds a different display from the same
    // history.
    for (const int mode : { 0, 1 })
    {
        StereoFixture f;
        f.panel.setGoniometerMode (goniometerModeFromInt (mode));
        StereoFeeder clean (tone (250.0, 0.5f, 0.5f), 48000.0);
        clean.tick (f.panel);

        juce::AudioBuffer<float> broken (2, 256);
        broken.clear();
        broken.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        broken.setSample (1, 20, std::numeric_limits<float>::infinity());
        // Finite, but its square is 1e60, far beyond the float range, so this sample tests
        // overflow separately from the NaN and the infinity.
        broken.setSample (0, 30, 1.0e30f);
        f.panel.pushSamples (broken);
        f.panel.timerCallback();

        clean.ticks (f.panel, 60);
        EXPECT_NEAR (f.panel.getCorrelation(), 1.0f, 0.01f) << mode;
        for (const float v : f.panel.getOctaveCorrelation())
            EXPECT_TRUE (std::isfinite (v)) << mode;
        for (const float b : f.panel.getPolarBins())
            EXPECT_TRUE (std::isfinite (b)) << mode;
        EXPECT_NEAR (f.panel.getOctaveCorrelation()[3], 1.0f, 0.02f) << mode;
        // Painting at the end also takes the recovered values through the drawing code in both
        // modes.
        paintToImage (f.panel);
    }
}

TEST (StereoMeteringPanel, HoverHintComesAndGoes)
{
    StereoFixture f;
    HintManager hints;
    HintManager::HintContent top;
    hints.setCallback ([&] (const HintManager::HintContent& c) { top = c; });
    f.panel.setHintManager (&hints);

    f.panel.mouseEnter (makeMouseEvent (f.panel, 50.0f, 50.0f, {}));
    // A second enter without an exit must not stack another entry, otherwise the single exit below
    // would leave one behind.
    f.panel.mouseEnter (makeMouseEvent (f.panel, 60.0f, 50.0f, {}));
    EXPECT_EQ (hints.getNumEntries(), 1);
    EXPECT_EQ (top.keys, "DRAG");
    EXPECT_EQ (top.text, "Divider resize  |  Gonio  |  Correlation / Octave");

    f.panel.mouseExit (makeMouseEvent (f.panel, -1.0f, 50.0f, {}));
    EXPECT_EQ (hints.getNumEntries(), 0);
}

TEST (StereoMeteringDrawing, CorrelationBarRules)
{
    // Fixes the palette for this test, since the colour checks below compare with currentPalette.
    const ScopedTheme theme (0);
    const juce::Rectangle<int> area (0, 0, 180, 62);
    const auto bar = StereoMeteringDrawing::correlationBarIn (area);
    // Two pixels below the top of the bar, which keeps the probe inside the bar and away from the
    // labels under it.
    const int row = (int) (bar.y + 2.0f);

    auto draw = [&] (float c)
    {
        juce::Image image (juce::Image::ARGB, 180, 62, true);
        juce::Graphics g (image);
        g.fillAll (currentPalette.background);
        StereoMeteringDrawing::drawCorrelationMeter (g, area, c);
        return image;
    };

    // Red has to lead both other channels by more than 30, so a grey or a faint tint does not
    // pass.
    auto reddish = [] (juce::Colour p) { return p.getRed() > p.getGreen() + 30 && p.getRed() > p.getBlue() + 30; };

    // 0.008 is too small to show: no gradient and no marker anywhere along the bar.
    const auto small = draw (0.008f);
    const auto bg = currentPalette.background;
    for (int x = 5; x < 80; ++x)
        EXPECT_TRUE (coloursNear (small.getPixelAt (x, row), bg, 2)) << "x " << x;

    // -1: red from the centre to the left end, with a marker at the end.
    const auto full = draw (-1.0f);
    EXPECT_TRUE (reddish (full.getPixelAt ((int) bar.x, row))) << "the marker at the left end";
    // Eight pixels in from the end, this probes the fill and not just the marker.
    EXPECT_TRUE (reddish (full.getPixelAt ((int) bar.x + 8, row)));
    for (int x = 100; x < 170; ++x)
        EXPECT_TRUE (coloursNear (full.getPixelAt (x, row), bg, 2)) << "right half stays empty, x " << x;
}
