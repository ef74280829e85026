#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "SpectrumTestSignals.h"

using orvantis::test::AnalyserFixture;
using orvantis::test::binOf;
using orvantis::test::DcSignal;
using orvantis::test::SineSignal;

TEST (SpectrumAnalysis, FullScaleSineAtABinCentreReadsZeroDecibels)
{
    AnalyserFixture f;
    const int bin = 200;
    SineSignal sine (bin * 48000.0 / 8192.0, 48000.0, 1.0f);
    for (int i = 0; i < 20; ++i)
        f.tick (sine, 1024);

    const auto& live = f.analyser.getLiveChannel().getCurves();
    EXPECT_NEAR (live.primarySpectrum[(size_t) bin], 0.0f, 0.05f);
    EXPECT_EQ (live.secondarySpectrum[(size_t) bin], -90.0f);  // identical channels: no side
}

TEST (SpectrumAnalysis, FrameCadenceAndWarmUp)
{
    AnalyserFixture f;  // 48 kHz, 8192 points, overlap 4: a frame every 2048 samples
    ASSERT_EQ (f.analyser.getHopSize(), 2048);
    SineSignal sine (1000.0, 48000.0, 0.5f);

    // The first 8192 samples only fill the window; every sample of the tick that ends the
    // warm-up counts towards the hop.
    for (int k = 1; k <= 40; ++k)
    {
        f.tick (sine, 768);
        const juce::int64 expected = k <= 10 ? 0 : (768 * (k - 10)) / 2048;
        ASSERT_EQ (f.analyser.getLiveChannel().getFramesAnalysed(), expected) << "tick " << k;
    }

    // After an FFT-size change nothing is analysed before 4096 new samples, and the first frame
    // replaces the floor-level display at once, even with the glide on.
    f.analyser.setInterpolation (true);
    f.analyser.setFftOrder (12);
    const auto before = f.analyser.getLiveChannel().getFramesAnalysed();
    int samples = 0;
    while (f.analyser.getLiveChannel().getFramesAnalysed() == before)
    {
        f.tick (sine, 768);
        samples += 768;
        ASSERT_LT (samples, 20000);
    }
    EXPECT_GE (samples, 4096);
    const auto& live = f.analyser.getLiveChannel().getCurves();
    EXPECT_EQ (live.primaryDisplay, live.primarySpectrum);
    EXPECT_GT (live.primaryDisplay[(size_t) binOf (f.analyser, 1000.0)], -10.0f);
}

TEST (SpectrumAnalysis, GlideMovesTheShareOfAHopThatOneDisplayFrameHolds)
{
    struct Case { double rate; int order; int overlap; float expected; };
    const Case cases[] = {
        { 48000.0, 13, 4, 800.0f / 2048.0f },
        { 44100.0, 13, 4, 735.0f / 2048.0f },
        { 48000.0, 16, 64, 800.0f / 1024.0f },
        { 96000.0, 12, 4, 1.0f },  // more than a hop per display frame: no glide
    };

    for (const auto& c : cases)
    {
        AnalyserFixture f (c.rate);
        f.analyser.setFftOrder (c.order);
        f.analyser.setOverlapFactor (c.overlap);
        EXPECT_FLOAT_EQ (f.analyser.glideFactor(), 1.0f);  // interpolation off
        f.analyser.setInterpolation (true);
        EXPECT_NEAR (f.analyser.glideFactor(), c.expected, 1e-6f) << c.rate << " " << c.order << " " << c.overlap;
    }

    // Between frames the display closes that share of the gap on every tick.
    AnalyserFixture f;
    f.analyser.setInterpolation (true);
    SineSignal loud (1000.0, 48000.0, 1.0f);
    for (int i = 0; i < 12; ++i)
        f.tick (loud, 1024);
    DcSignal silence (0.0f);
    f.analyser.setCurveDecay (0.0f);
    while (f.analyser.getLiveChannel().getCurves().primarySpectrum[(size_t) binOf (f.analyser, 1000.0)] > -80.0f)
        f.tick (silence, 256);

    const size_t bin = (size_t) binOf (f.analyser, 1000.0);
    const auto& live = f.analyser.getLiveChannel().getCurves();
    const float target = live.primarySpectrum[bin];
    const float before = live.primaryDisplay[bin];
    const auto frames = f.analyser.getLiveChannel().getFramesAnalysed();
    f.tick (silence, 64);  // a tick with samples but without a frame still glides
    ASSERT_EQ (f.analyser.getLiveChannel().getFramesAnalysed(), frames);
    const float g = 800.0f / 2048.0f;
    EXPECT_NEAR (live.primaryDisplay[bin] - target, (1.0f - g) * (before - target), 1e-3f);
}

TEST (SpectrumAnalysis, WithoutInterpolationTheDisplayIsTheNewestFrame)
{
    AnalyserFixture f;
    SineSignal sine (440.0, 48000.0, 0.3f);
    for (int i = 0; i < 30; ++i)
    {
        const auto frames = f.analyser.getLiveChannel().getFramesAnalysed();
        f.tick (sine, 700);
        const auto& curves = f.analyser.getLiveChannel().getCurves();
        if (f.analyser.getLiveChannel().getFramesAnalysed() > frames)
        {
            ASSERT_EQ (curves.primaryDisplay, curves.primarySpectrum) << i;
        }
    }
}

TEST (SpectrumAnalysis, EveryFrameReadsAContiguousWindow)
{
    // A sine halfway between two bins has a step in any rotated window, whose leakage would lift
    // the far bins; several frames per tick of varying size exercise every window position.
    AnalyserFixture f;
    f.analyser.setDbRange (-160.0f, 3.0f);
    f.analyser.setOverlapFactor (8);
    const double k = 300.5;
    SineSignal sine (k * 48000.0 / 8192.0, 48000.0, 1.0f);

    juce::Random sizes (99);
    for (int i = 0; i < 80; ++i)
        f.tick (sine, 300 + sizes.nextInt (5000));

    ASSERT_GT (f.analyser.getLiveChannel().getFramesAnalysed(), 100);
    const auto& spectrum = f.analyser.getLiveChannel().getCurves().primarySpectrum;
    float worst = -200.0f;
    int worstBin = -1;
    for (int i = 1; i < (int) spectrum.size(); ++i)
        if (std::abs (i - k) > 8.0 && spectrum[(size_t) i] > worst)
        {
            worst = spectrum[(size_t) i];
            worstBin = i;
        }

    EXPECT_LT (worst, -90.0f) << "bin " << worstBin;
    EXPECT_NEAR (spectrum[300], -0.83f, 0.3f);  // the window's scalloping halfway between bins
}

TEST (SpectrumAnalysis, LowFrequencyLevelAttacksFastAndReleasesSlowly)
{
    AnalyserFixture f (44100.0);
    f.analyser.setCurveDecay (0.0f);
    // A DC level A reads 20 log10 (2 A) dB in bin 0: A = 0.1581 gives -10 dB, level 10/19.
    DcSignal dc (0.1581139f);
    for (int i = 0; i < 4; ++i)
        f.tick (dc, 2048);
    ASSERT_EQ (f.analyser.getLiveChannel().getFramesAnalysed(), 1);

    const float v = 10.0f / 19.0f;
    EXPECT_NEAR (f.analyser.getLowFrequencyLevel(), 0.6f * v, 0.005f);
    f.tick (dc, 2048);
    EXPECT_NEAR (f.analyser.getLowFrequencyLevel(), 0.84f * v, 0.005f);

    DcSignal silence (0.0f);
    for (int i = 0; i < 4; ++i)
        f.tick (silence, 2048);  // the window is silent from here on
    const float held = f.analyser.getLowFrequencyLevel();
    f.tick (silence, 2048);
    EXPECT_NEAR (f.analyser.getLowFrequencyLevel(), held * 0.95f, 1e-4f);
}

TEST (SpectrumAnalysis, PeakHoldNeverFallsUntilReset)
{
    AnalyserFixture f;
    f.analyser.setPeakHold (true);
    SineSignal loud (1000.0, 48000.0, 1.0f);
    for (int i = 0; i < 16; ++i)
        f.tick (loud, 1024);

    const size_t bin = (size_t) binOf (f.analyser, 1000.0);
    const float held = f.analyser.getLiveChannel().getCurves().primaryPeak[bin];
    EXPECT_GT (held, -1.0f);
    EXPECT_FALSE (f.analyser.getLiveChannel().getCurves().primaryPeakPath.isEmpty());

    f.analyser.setCurveDecay (0.0f);
    SineSignal quiet (1000.0, 48000.0, 0.01f);
    for (int i = 0; i < 40; ++i)
        f.tick (quiet, 1024);
    EXPECT_LT (f.analyser.getLiveChannel().getCurves().primarySpectrum[bin], -35.0f);
    EXPECT_EQ (f.analyser.getLiveChannel().getCurves().primaryPeak[bin], held);

    f.analyser.setChannelMode (1);
    EXPECT_EQ (f.analyser.getLiveChannel().getCurves().primaryPeak[bin], -90.0f);
    EXPECT_TRUE (f.analyser.getLiveChannel().getCurves().primaryPeakPath.isEmpty());
}

TEST (SpectrumAnalysis, FrozenOrHiddenAnalysesNothingAndDropsTheGhost)
{
    AnalyserFixture f;
    SineSignal sine (1000.0, 48000.0, 0.5f);
    for (int i = 0; i < 12; ++i)
        f.tick (sine, 1024);
    const auto frames = f.analyser.getLiveChannel().getFramesAnalysed();

    f.analyser.setFrozen (true);
    for (int i = 0; i < 6; ++i)
        f.tickBoth (sine, sine, 1024);
    EXPECT_EQ (f.analyser.getLiveChannel().getFramesAnalysed(), frames);

    f.analyser.setFrozen (false);
    f.analyser.setVisible (false);
    f.tick (sine, 4096);
    EXPECT_EQ (f.analyser.getLiveChannel().getFramesAnalysed(), frames);
    f.analyser.setVisible (true);
    f.tick (sine, 4096);
    EXPECT_GT (f.analyser.getLiveChannel().getFramesAnalysed(), frames);
}

TEST (SpectrumAnalysis, GhostIsAnalysedAlwaysAndShownFromItsNewestFrame)
{
    AnalyserFixture f;
    SineSignal liveSine (1000.0, 48000.0, 0.5f);
    SineSignal ghostSine (3000.0, 48000.0, 0.5f);

    f.analyser.setGhostVisible (true);
    EXPECT_FALSE (f.analyser.isGhostShown());  // no source yet
    for (int i = 0; i < 20; ++i)
        f.tickBoth (liveSine, ghostSine, 1024);

    const auto& ghost = f.analyser.getGhostChannel().getCurves();
    const size_t bin = (size_t) binOf (f.analyser, 3000.0);
    EXPECT_GT (ghost.primarySpectrum[bin], -8.0f);
    EXPECT_TRUE (ghost.primaryPath.isEmpty());

    f.analyser.setGhostSourceAvailable (true);
    EXPECT_TRUE (f.analyser.isGhostShown());
    EXPECT_EQ (ghost.primaryDisplay, ghost.primarySpectrum);
    EXPECT_FALSE (ghost.primaryPath.isEmpty());
}

TEST (SpectrumAnalyzerConcurrency, FifoResetWaitsForTheSinkLock)
{
    AnalyserFixture f;
    juce::SpinLock sinkLock;
    f.analyser.setSinkLock (&sinkLock);

    std::atomic<bool> held { false }, returned { false }, returnedWhileHeld { false };
    std::thread audio ([&]
    {
        const juce::SpinLock::ScopedLockType lock (sinkLock);
        held = true;

        // A "delivery" that holds the lock until the call has come back (it did not wait for the
        // lock) or until any preparation before the reset has long ended, however slow the build.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (! returned.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();

        returnedWhileHeld = returned.load();
    });

    while (! held)
        std::this_thread::yield();

    f.analyser.setFftOrder (11);  // must block until the "delivery" has let go of the lock
    returned = true;
    audio.join();
    EXPECT_FALSE (returnedWhileHeld.load());
    EXPECT_EQ (f.analyser.getFftSize(), 2048);
}

namespace
{
/** The loudest held peak more than 8 bins away from bin k. */
float farPeak (const std::vector<float>& peaks, double k, int* where = nullptr)
{
    float worst = -1000.0f;
    for (int i = 1; i < (int) peaks.size(); ++i)
        if (std::abs (i - k) > 8.0 && peaks[(size_t) i] > worst)
        {
            worst = peaks[(size_t) i];
            if (where != nullptr)
                *where = i;
        }
    return worst;
}
} // namespace

TEST (SpectrumAnalysis, NoFrameReadsAWindowThatReachesBackBeforeAFreshHistory)
{
    // A full-scale sine halfway between two bins, with the peak hold catching every frame. A
    // frame whose window still holds zeros of a just-cleared history (or the join of a stretch
    // that was dropped) has a step in it, and its leakage would be held across the spectrum.
    struct Case
    {
        const char* name;
        double rate;
        int order;
        int tick;
        bool ghost;
        std::function<void (AnalyserFixture&, SineSignal&, SineSignal&)> disturb;
    };

    const Case cases[] = {
        { "live warm-up, 256 points, 48 kHz", 48000.0, 8, 768, false, {} },
        { "live warm-up, 2048 points, 192 kHz", 192000.0, 11, 3072, false, {} },
        { "ghost warm-up, 8192 points", 48000.0, 13, 768, true, {} },
        { "ghost after a click clears the curves", 48000.0, 13, 768, true,
          [] (AnalyserFixture& f, SineSignal&, SineSignal&) { f.analyser.resetAnalysis(); } },
        { "ghost after a frozen stretch", 48000.0, 13, 768, true,
          [] (AnalyserFixture& f, SineSignal& live, SineSignal& ghost)
          {
              f.analyser.setFrozen (true);
              for (int i = 0; i < 7; ++i)
                  f.tickBoth (live, ghost, 768);
              f.analyser.setFrozen (false);
          } },
    };

    for (const auto& c : cases)
    {
        AnalyserFixture f (c.rate);
        f.analyser.setDbRange (-160.0f, 3.0f);
        f.analyser.setFftOrder (c.order);
        f.analyser.setGhostSourceAvailable (true);
        f.analyser.setGhostVisible (true);
        f.analyser.setPeakHold (true);

        const double k = (1 << c.order) / 8 + 0.5;
        SineSignal live (k * c.rate / (1 << c.order), c.rate, 1.0f);
        SineSignal ghost (k * c.rate / (1 << c.order), c.rate, 1.0f);

        const int ticks = juce::jmax (40, 4 * (1 << c.order) / c.tick);
        for (int i = 0; i < ticks; ++i)
            f.tickBoth (live, ghost, c.tick);

        if (c.disturb)
        {
            c.disturb (f, live, ghost);
            for (int i = 0; i < ticks; ++i)
                f.tickBoth (live, ghost, c.tick);
        }

        const auto& curves = c.ghost ? f.analyser.getGhostChannel().getCurves() : f.analyser.getLiveChannel().getCurves();
        EXPECT_GT (curves.primaryPeak[(size_t) k], -3.0f) << c.name;
        int where = -1;
        EXPECT_LT (farPeak (curves.primaryPeak, k, &where), -90.0f) << c.name << ", bin " << where;
    }
}

TEST (SpectrumAnalysis, TheLiveAndTheGhostSignalNeverColourEachOther)
{
    // In "TRN" the tonal part is a running average over frames: were the live and the ghost
    // frames averaged together, the reference's tones would show in the live tonal curve and a
    // steady live tone would read as transient.
    for (const int mode : { 0, 1, 2, 3 })
    {
        auto run = [mode] (bool liveOn, bool ghostOn)
        {
            auto f = std::make_unique<AnalyserFixture>();
            f->analyser.setChannelMode (mode);
            SineSignal liveTone (1000.0, 48000.0, 0.5f), ghostTone (3000.0, 48000.0, 0.5f);
            DcSignal silence (0.0f);
            for (int i = 0; i < 60; ++i)
            {
                if (ghostOn)
                    f->tickBoth (liveOn ? (orvantis::test::TestSignal&) liveTone : silence, ghostTone, 768);
                else
                    f->tick (liveTone, 768);
            }
            return f;
        };

        const auto liveAlone = run (true, false);
        const auto both = run (true, true);
        const auto ghostAlone = run (false, true);

        EXPECT_EQ (both->analyser.getLiveChannel().getCurves().primarySpectrum, liveAlone->analyser.getLiveChannel().getCurves().primarySpectrum) << "mode " << mode;
        EXPECT_EQ (both->analyser.getLiveChannel().getCurves().secondarySpectrum, liveAlone->analyser.getLiveChannel().getCurves().secondarySpectrum) << "mode " << mode;
        EXPECT_EQ (both->analyser.getGhostChannel().getCurves().primarySpectrum, ghostAlone->analyser.getGhostChannel().getCurves().primarySpectrum) << "mode " << mode;
        EXPECT_EQ (both->analyser.getGhostChannel().getCurves().secondarySpectrum, ghostAlone->analyser.getGhostChannel().getCurves().secondarySpectrum) << "mode " << mode;
    }
}

TEST (SpectrumAnalysis, CurvesFollowAResizeWithoutNewFrames)
{
    // Frozen, or without audio, no frame comes to rebuild the paths: a resize (such as the
    // full-screen switch) must still put the curves on the new plot.
    for (const bool freeze : { true, false })
    {
        AnalyserFixture f;
        f.analyser.setPeakHold (true);
        SineSignal sine (1000.0, 48000.0, 0.5f);
        for (int i = 0; i < 20; ++i)
            f.tick (sine, 768);

        f.analyser.setFrozen (freeze);
        f.analyser.setSize (1600, 900);
        f.analyser.timerCallback();  // no samples arrive

        const auto plot = f.analyser.getPlotArea();
        const auto& live = f.analyser.getLiveChannel().getCurves();
        const auto bounds = live.primaryPath.getBounds();
        // The last point is the first bin of the last column bucket (3 columns wide here).
        EXPECT_NEAR (bounds.getRight(), plot.getWidth(), 3.0f) << "frozen " << freeze;

        const float peakY = dbToY (f.analyser.getAxis(), live.primaryDisplay[(size_t) binOf (f.analyser, 1000.0)], plot.getHeight());
        EXPECT_NEAR (bounds.getY(), peakY, 1.0f) << "frozen " << freeze;
        EXPECT_NEAR (live.primaryPeakPath.getBounds().getRight(), plot.getWidth(), 3.0f) << "frozen " << freeze;
    }
}

TEST (SpectrumAnalysis, CurvesSettledAtTheFloorInDigitalSilenceAreNotAnalysedUntilASampleArrives)
{
    AnalyserFixture f;
    SineSignal sine (1000.0, 48000.0, 0.5f);
    DcSignal silence (0.0f);
    const auto& channel = f.analyser.getLiveChannel();
    const auto frames = [&] { return channel.getFramesAnalysed(); };

    for (int i = 0; i < 20; ++i)
        f.tick (sine, 768);

    // The curves fall to the floor while silence fills the window; then the frames stop.
    juce::int64 lastCount = -1;
    int quietTicks = 0;
    for (int i = 0; i < 2000 && quietTicks < 30; ++i)
    {
        f.tick (silence, 768);
        quietTicks = frames() == lastCount ? quietTicks + 1 : 0;
        lastCount = frames();
    }
    ASSERT_EQ (quietTicks, 30) << "silence is analysed for ever";
    EXPECT_FALSE (f.analyser.analysisChangedPicture (768));
    const float floorDb = f.analyser.getAxis().minDb;
    for (float v : channel.getCurves().primarySpectrum)
        ASSERT_LT (v, floorDb + 0.05f);

    // A single sample that is not 0 (a tiny DC step here) wakes the analysis within a hop.
    DcSignal whisper (1.0e-3f);
    f.tick (whisper, 1);
    const auto before = frames();
    for (int i = 0; i < 4 && frames() == before; ++i)
        f.tick (silence, 768);
    EXPECT_GT (frames(), before);

    // A view whose window still holds sound analyses every hop, silent ticks or not.
    AnalyserFixture g;
    for (int i = 0; i < 20; ++i)
        g.tick (sine, 768);
    const auto sounding = g.analyser.getLiveChannel().getFramesAnalysed();
    for (int i = 0; i < 8; ++i)
        g.tick (silence, 768);
    EXPECT_GE (g.analyser.getLiveChannel().getFramesAnalysed(), sounding + 2);
}
