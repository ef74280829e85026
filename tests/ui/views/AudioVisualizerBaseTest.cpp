/*
 * Drives a view by hand, one timer callback at a time, and checks what a tick does with an offered
 * sample rate, pushed samples and the fading post effect. FlatView stops its own timer, so the
 * ticks are just those a test makes, and it counts the hooks the base class calls. Repaints are
 * counted by a recorder installed on the view, which is cleared before the step being measured.
 * The last two tests call paint on an image and read the pixels back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/RepaintRecorder.h"
#include "ui/views/AudioVisualizerBase.h"

namespace
{
/** A view that fills itself with one colour and records what the tick hands it. */
class FlatView : public AudioVisualizerBase
{
public:
    FlatView() : AudioVisualizerBase (1024, 256) { stopTimer(); setSize (60, 40); }

    void render (juce::Graphics& g) override { ++renders; g.fillAll (colour); }
    void processNewSamples (int count) override { counts.push_back (count); }
    void sampleRateChanged() override { ++rateChanges; }

    juce::Colour colour { 0xff808080 };
    std::vector<int> counts;
    int renders = 0;
    int rateChanges = 0;
};

juce::AudioBuffer<float> makeBlock (int n)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        b.setSample (0, i, (float) i);
        b.setSample (1, i, -(float) i);
    }
    return b;
}
} // namespace

TEST (AudioVisualizerBase, PendingRateRules)
{
    // Offers from 1000 to 768000 Hz, both ends included, become the rate; the others leave it at
    // 44100. A repaint does not mean acceptance: 999, 768000.5 and infinity repaint with the rate
    // unchanged, while NaN and the negative offer do neither.
    struct Case { double offered; double expectedRate; bool repaints; };
    const Case cases[] = {
        { 999.0, 44100.0, true },
        { 768000.5, 44100.0, true },
        { 768000.0, 768000.0, true },
        { 1000.0, 1000.0, true },
        { std::numeric_limits<double>::quiet_NaN(), 44100.0, false },
        { std::numeric_limits<double>::infinity(), 44100.0, true },
        { -48000.0, 44100.0, false },
    };

    for (const auto& c : cases)
    {
        // A fresh view for each case, so that every one starts at 44100 Hz with no rate changes
        // counted.
        FlatView view;
        auto& recorder = orvantis::test::RepaintRecorder::installOn (view);
        recorder.clear();
        view.setSampleRate (c.offered);
        view.timerCallback();
        EXPECT_EQ (view.getSampleRate(), c.expectedRate) << c.offered;
        EXPECT_EQ (view.rateChanges, c.expectedRate != 44100.0 ? 1 : 0) << c.offered;
        EXPECT_EQ (recorder.total() > 0, c.repaints) << c.offered;

        // An offer is taken once.
        recorder.clear();
        view.timerCallback();
        EXPECT_EQ (recorder.total(), 0) << c.offered;
    }
}

TEST (AudioVisualizerBase, TickDrainsAndRepaintsOnlyOnNewSamples)
{
    FlatView view;
    auto& recorder = orvantis::test::RepaintRecorder::installOn (view);
    recorder.clear();

    for (int i = 0; i < 5; ++i)
        view.timerCallback();
    EXPECT_EQ (recorder.total(), 0);
    EXPECT_EQ (view.counts, std::vector<int> (5, 0));  // analysed every tick, also with nothing

    view.pushSamples (makeBlock (100));
    view.pushSamples (makeBlock (28));
    view.timerCallback();
    // Samples pile up between ticks: blocks of 100 and 28 reach the view as one count of 128, with
    // a single repaint.
    EXPECT_EQ (view.counts.back(), 128);
    EXPECT_EQ (recorder.total(), 1);
}

TEST (AudioVisualizerBase, PostEffectFadesInTwentyTicksAndOutAgain)
{
    FlatView view;
    auto& recorder = orvantis::test::RepaintRecorder::installOn (view);
    view.setPostEffectEnabled (true);

    for (int i = 1; i <= 20; ++i)
    {
        recorder.clear();
        view.timerCallback();
        EXPECT_NEAR (view.getPostEffectAmount(), 0.05f * (float) i, 1e-4f) << "tick " << i;
        EXPECT_EQ (recorder.total(), 1);  // every tick repaints while active
    }

    // Twenty float additions of 0.05 need not sum to exactly 1, yet this compares exactly: the
    // fade has to land on its end value, and likewise on 0 on the way out.
    EXPECT_EQ (view.getPostEffectAmount(), 1.0f);
    view.setPostEffectEnabled (false);
    for (int i = 0; i < 20; ++i)
        view.timerCallback();
    EXPECT_EQ (view.getPostEffectAmount(), 0.0f);
    recorder.clear();
    view.timerCallback();
    EXPECT_EQ (recorder.total(), 0);
}

TEST (AudioVisualizerBase, FullStrengthEffectIsGreenVignettedAndScanLined)
{
    FlatView view;
    view.setSize (200, 100);
    view.setPostEffectEnabled (true);
    for (int i = 0; i < 20; ++i)
        view.timerCallback();

    juce::Image out (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (out);
        view.paint (g);
    }

    // Grey 128: L = 127 (truncated), contrast gain = ((127/255 - 0.5) x 1.45 + 0.5) x 1.3 x 255.
    const float gain = ((127.0f / 255.0f - 0.5f) * 1.45f + 0.5f) * 1.3f * 255.0f;
    const auto centre = out.getPixelAt (100, 50);   // even row, rowLevel 1, no vignette
    const auto below = out.getPixelAt (100, 51);    // odd row: 90 %
    const auto corner = out.getPixelAt (0, 0);

    // The frame's flicker dims by at most (1 - 0.08) x (1 - 0.13).
    EXPECT_LE ((float) centre.getGreen(), gain + 1.0f);
    EXPECT_GE ((float) centre.getGreen(), gain * 0.92f * 0.87f - 1.0f);
    // From here on pixels are compared with the centre's green and not with the formula, so the
    // unknown flicker of this frame cancels out.
    EXPECT_NEAR ((float) centre.getRed(), (float) centre.getGreen() * 0.3f, 1.5f);
    EXPECT_NEAR ((float) centre.getBlue(), (float) centre.getGreen() * 0.45f, 1.5f);
    EXPECT_NEAR ((float) below.getGreen(), (float) centre.getGreen() * 0.9f, 1.5f);
    // The corner keeps 45 % of the centre's level.
    EXPECT_NEAR ((float) corner.getGreen(), (float) centre.getGreen() * 0.45f, 2.0f);
    EXPECT_GE (view.renders, 1);
}

TEST (AudioVisualizerBase, ZeroWidthPaintsDirectly)
{
    FlatView view;
    view.setSize (0, 40);
    view.setPostEffectEnabled (true);
    // One tick brings the effect to 0.05, so it is active when paint is called and the zero width
    // alone accounts for the direct drawing.
    view.timerCallback();
    juce::Image out (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (out);
    view.paint (g);
    EXPECT_EQ (view.renders, 1);
    EXPECT_EQ (out.getPixelAt (5, 5), juce::Colour (0xff808080));  // drawn unprocessed
}
