/*
 * Checks what the analyser's setters store and what follows from it: hop size, frequency limits,
 * plot layout, the grid image and the repaint flag. Apart from the defaults test, which builds a
 * bare analyser, each test works on its own AnalyserFixture, so no setting carries over between
 * tests. Most read a getter straight after the setter; audio is ticked through only where the
 * channel mode has to show in the spectra.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SpectrumTestSignals.h"

using orvantis::test::AnalyserFixture;

namespace
{
// Non-finite inputs for the clamp table. A NaN that got stored would fail its case, since NaN
// compares unequal to every expected value.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();
} // namespace

TEST (SpectrumAnalyzerSettings, ConstructionDefaults)
{
    // Built without the fixture, so whatever the fixture sets up cannot mask a default.
    SpectrumAnalyzer a;
    EXPECT_EQ (a.getFftOrder(), 13);
    EXPECT_EQ (a.getFftSize(), 8192);
    // The derived sizes must agree with order 13 and overlap 4: 2^13 = 8192 points, 8192 / 2 + 1 =
    // 4097 bins, and a hop of 8192 / 4 = 2048 samples.
    EXPECT_EQ (a.getLiveChannel().getEngine().getNumBins(), 4097);
    EXPECT_EQ (a.getOverlapFactor(), 4);
    EXPECT_EQ (a.getHopSize(), 2048);
    EXPECT_EQ (a.getMinDb(), -90.0f);
    EXPECT_EQ (a.getMaxDb(), 3.0f);
    EXPECT_EQ (a.getMinFrequency(), 20.0f);
    EXPECT_TRUE (a.getFollowNyquist());
    EXPECT_FLOAT_EQ (a.getCurveDecay(), 0.95f);
    EXPECT_EQ (a.getBrightness(), 1.0f);
    EXPECT_TRUE (a.getShowTooltip());
    EXPECT_FALSE (a.getInterpolation());
    EXPECT_EQ (a.getReferenceLineCount(), 4);
    EXPECT_EQ (a.curveDrawOrder.ids, (std::vector<int> { 1, 2, 0, 3, 4 }));
    EXPECT_TRUE (a.isOpaque());
}

TEST (SpectrumAnalyzerSettings, SetterClamps)
{
    struct Case
    {
        const char* name;
        // Applies one or more setters in order; a case may first store a valid value to show that
        // a bad one leaves it alone, as "slope NaN" does with 3.
        std::function<void (SpectrumAnalyzer&)> apply;
        // Returns float for every setting, so integer getters are cast; the values used here are
        // small enough to convert exactly.
        std::function<float (const SpectrumAnalyzer&)> read;
        float expected;
    };

    // An inverted range keeps its lower end and lifts the upper one to 1 above it: -40..-45 dB
    // becomes -40..-39, and 500..400 Hz becomes 500..501. Cases that read the effective maximum
    // frequency turn Nyquist following off first, because otherwise half the sample rate would be
    // returned instead of the range just set.
    const Case cases[] = {
        { "slope 12", [] (auto& a) { a.setSlopeDb (12.0f); }, [] (auto& a) { return a.getSlopeDb(); }, 9.0f },
        { "slope -20", [] (auto& a) { a.setSlopeDb (-20.0f); }, [] (auto& a) { return a.getSlopeDb(); }, -9.0f },
        { "slope NaN", [] (auto& a) { a.setSlopeDb (3.0f); a.setSlopeDb (notANumber); }, [] (auto& a) { return a.getSlopeDb(); }, 3.0f },
        { "brightness -1", [] (auto& a) { a.setBrightness (-1.0f); }, [] (auto& a) { return a.getBrightness(); }, 0.0f },
        { "brightness 5", [] (auto& a) { a.setBrightness (5.0f); }, [] (auto& a) { return a.getBrightness(); }, 2.0f },
        { "brightness infinite", [] (auto& a) { a.setBrightness (infinite); }, [] (auto& a) { return a.getBrightness(); }, 1.0f },
        { "decay 2", [] (auto& a) { a.setCurveDecay (2.0f); }, [] (auto& a) { return a.getCurveDecay(); }, 1.0f },
        { "decay NaN", [] (auto& a) { a.setCurveDecay (notANumber); }, [] (auto& a) { return a.getCurveDecay(); }, 0.95f },
        { "overlap 1", [] (auto& a) { a.setOverlapFactor (1); }, [] (auto& a) { return (float) a.getOverlapFactor(); }, 2.0f },
        { "overlap 100", [] (auto& a) { a.setOverlapFactor (100); }, [] (auto& a) { return (float) a.getOverlapFactor(); }, 64.0f },
        { "overlap 100 hop", [] (auto& a) { a.setOverlapFactor (100); }, [] (auto& a) { return (float) a.getHopSize(); }, 128.0f },
        { "order 3", [] (auto& a) { a.setFftOrder (3); }, [] (auto& a) { return (float) a.getFftOrder(); }, 8.0f },
        { "order 40", [] (auto& a) { a.setFftOrder (40); }, [] (auto& a) { return (float) a.getFftSize(); }, 65536.0f },
        { "db -40..-45 lo", [] (auto& a) { a.setDbRange (-40.0f, -45.0f); }, [] (auto& a) { return a.getMinDb(); }, -40.0f },
        { "db -40..-45 hi", [] (auto& a) { a.setDbRange (-40.0f, -45.0f); }, [] (auto& a) { return a.getMaxDb(); }, -39.0f },
        { "db NaN", [] (auto& a) { a.setDbRange (notANumber, 0.0f); }, [] (auto& a) { return a.getMinDb(); }, -90.0f },
        { "freq 0..10 lo", [] (auto& a) { a.setFollowNyquist (false); a.setFrequencyRange (0.0f, 10.0f); }, [] (auto& a) { return a.getMinFrequency(); }, 1.0f },
        { "freq 0..10 hi", [] (auto& a) { a.setFollowNyquist (false); a.setFrequencyRange (0.0f, 10.0f); }, [] (auto& a) { return a.getEffectiveMaxFrequency(); }, 10.0f },
        { "freq NaN lo", [] (auto& a) { a.setFrequencyRange (notANumber, 1000.0f); }, [] (auto& a) { return a.getMinFrequency(); }, 1.0f },
        { "freq 500..400", [] (auto& a) { a.setFollowNyquist (false); a.setFrequencyRange (500.0f, 400.0f); }, [] (auto& a) { return a.getEffectiveMaxFrequency(); }, 501.0f },
        { "freq cap", [] (auto& a) { a.setFollowNyquist (false); a.setFrequencyRange (20.0f, 1.0e6f); }, [] (auto& a) { return a.getEffectiveMaxFrequency(); }, 400000.0f },
    };

    for (const auto& c : cases)
    {
        // A new analyser for each case, so the expected values can count on the defaults, such as
        // the 8192 points behind the hop of 8192 / 64 = 128.
        AnalyserFixture f;
        c.apply (f.analyser);
        EXPECT_FLOAT_EQ (c.read (f.analyser), c.expected) << c.name;
    }
}

TEST (SpectrumAnalyzerSettings, UnknownChannelModesAnalyseAsMidSide)
{
    // A left-only sine: mid and side both carry half of it in M/S, the left alone in L/R.
    struct LeftOnly : orvantis::test::TestSignal
    {
        orvantis::test::SineSignal sine { 200 * 48000.0 / 8192.0, 48000.0, 1.0f };
        // The order matters: the sine fills both channels, then the right one is silenced.
        void fill (juce::AudioBuffer<float>& b) override { sine.fill (b); b.clear (1, 0, b.getNumSamples()); }
    };

    // Modes 7 and -1 must give the same levels as mode 0; mode 1 is the contrast that shows the
    // mode has an effect.
    for (const int mode : { 0, 7, -1, 1 })
    {
        AnalyserFixture f;
        f.analyser.setChannelMode (mode);
        LeftOnly signal;
        // 12 x 1024 = 12288 samples, more than the 8192 that the first window needs.
        for (int i = 0; i < 12; ++i)
            f.tick (signal, 1024);
        const auto& live = f.analyser.getLiveChannel().getCurves();
        // Half the amplitude is 20 log10 (0.5) = -6.02 dB. The tone sits on the centre of bin 200,
        // so no scalloping loss enters the reading.
        const float expectedPrimary = mode == 1 ? 0.0f : -6.02f;
        const float expectedSecondary = mode == 1 ? -90.0f : -6.02f;
        EXPECT_NEAR (live.primarySpectrum[200], expectedPrimary, 0.1f) << mode;
        EXPECT_NEAR (live.secondarySpectrum[200], expectedSecondary, 0.1f) << mode;
    }
}

TEST (SpectrumAnalyzerSettings, NyquistFollowing)
{
    AnalyserFixture f (96000.0);
    EXPECT_EQ (f.analyser.getEffectiveMaxFrequency(), 48000.0f);
    EXPECT_EQ (f.analyser.getMaxFrequency(), 20000.0f);  // the stored maximum stays

    f.analyser.setSampleRate (768000.0);
    // One tick runs before the limit is read, so this does not pin down whether the setter alone
    // moves it.
    f.analyser.timerCallback();
    EXPECT_EQ (f.analyser.getEffectiveMaxFrequency(), 384000.0f);

    f.analyser.setFollowNyquist (false);
    EXPECT_EQ (f.analyser.getEffectiveMaxFrequency(), 20000.0f);
}

TEST (SpectrumAnalyzerSettings, SplitRebuildsTheGridOnlyOnAChange)
{
    AnalyserFixture f;
    f.analyser.setSplitSpectrum (true);
    // Holding this image keeps its pixel data alive, and juce::Image compares by shared pixel
    // data, not by content. A rebuilt grid therefore counts as different even if it looks
    // identical.
    const juce::Image grid = f.analyser.getGridLayer().getImage();
    f.analyser.setSplitSpectrum (true);
    EXPECT_TRUE (grid == f.analyser.getGridLayer().getImage());  // the same image: not rebuilt
    f.analyser.setSplitSpectrum (false);
    EXPECT_FALSE (grid == f.analyser.getGridLayer().getImage());
}

TEST (SpectrumAnalyzerSettings, PlotGeometryFollowsTheSizeAndTheKeyboard)
{
    AnalyserFixture f (48000.0, 1100, 600);
    // The margins are 40 left, 24 top, 22 right and 26 bottom: 1100 - 40 - 22 = 1038 and 600 - 24
    // - 26 = 550.
    EXPECT_EQ (f.analyser.getPlotArea(), juce::Rectangle<float> (40.0f, 24.0f, 1038.0f, 550.0f));
    EXPECT_TRUE (f.analyser.getKeyboardStrip().isEmpty());

    f.analyser.setPianoKeyboard (true);
    // The 16-pixel strip is taken from the plot's bottom: 550 - 16 = 534, and the strip starts at
    // 24 + 534 = 558. The interactive bounds span both, so they keep the full 550.
    EXPECT_EQ (f.analyser.getPlotArea().getHeight(), 534.0f);
    EXPECT_EQ (f.analyser.getKeyboardStrip(), juce::Rectangle<float> (40.0f, 558.0f, 1038.0f, 16.0f));
    EXPECT_EQ (f.analyser.getInteractiveBounds(), juce::Rectangle<int> (40, 24, 1038, 550));
}

TEST (SpectrumAnalyzerSettings, GuideLineOperationsRepaintTheCurveLayer)
{
    AnalyserFixture f;
    juce::Image layer (juce::Image::ARGB, 1100, 600, true);
    {
        // Painting once brings the curve layer up to date; without it the flag could already be
        // set and the checks below would prove nothing.
        juce::Graphics g (layer);
        f.analyser.paintEntireComponent (g, false);
    }
    ASSERT_FALSE (f.analyser.isCurveLayerDirty());

    f.analyser.setSlope (7, 1.0f);  // out of range: nothing
    EXPECT_FALSE (f.analyser.isCurveLayerDirty());
    f.analyser.setEnabled (1, true);
    EXPECT_TRUE (f.analyser.isCurveLayerDirty());
    EXPECT_TRUE (f.analyser.isEnabled (1));
    EXPECT_EQ (f.analyser.addReferenceLine(), 4);
    EXPECT_EQ (f.analyser.getLabel (4), "Line 5");
}
