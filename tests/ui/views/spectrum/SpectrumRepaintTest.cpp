// How often the analyser asks to be repainted while a device delivers audio all the time.

#include <gtest/gtest.h>

#include "SpectrumTestSignals.h"
#include "support/RepaintRecorder.h"
#include "support/UiTestHelpers.h"

using namespace orvantis::test;

namespace
{
/** Music-like: pink noise with a tone over it. */
class MusicSignal : public TestSignal
{
public:
    // The noise goes into the block first and the tone is added on top, so the block ends up as
    // the sum of the two.
    void fill (juce::AudioBuffer<float>& block) override
    {
        noise.fill (block);
        // JUCE leaves the samples of a new buffer uninitialised, so the sine has to write all of
        // them before they are added to the block.
        juce::AudioBuffer<float> tone (block.getNumChannels(), block.getNumSamples());
        sine.fill (tone);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.addFrom (ch, 0, tone, ch, 0, block.getNumSamples());
    }

private:
    PinkNoiseSignal noise { 0.8f };
    SineSignal sine { 220.0, 48000.0, 0.2f };
};

// One analyser configuration for the silence and music test. The order is the FFT size as a power
// of two, so 13 means 8192 points.
struct Case
{
    const char* what;
    int fftOrder, overlap;
    bool interpolation, peakHold;
};
} // namespace

// Once the curves have decayed to the floor, silence changes nothing on screen: no repaint for
// 100 ticks, and no analysis either. Music moves the curves every tick.
TEST (SpectrumRepaint, SilenceSettlesToNoRepaintsMusicRepaintsEveryTick)
{
    // 8192 / 16 and 4096 / 8 both give a hop of 512 samples, less than the 768 of one tick. 65536
    // / 64 gives 1024, more than a tick, and that case runs with interpolation on.
    for (const auto& c : { Case { "defaults", 13, 16, false, false }, Case { "gliding", 13, 16, true, false },
                           Case { "peak hold", 12, 8, false, true }, Case { "65536 points", 16, 64, true, false } })
    {
        SCOPED_TRACE (c.what);
        AnalyserFixture f;
        f.analyser.setFftOrder (c.fftOrder);
        f.analyser.setOverlapFactor (c.overlap);
        f.analyser.setInterpolation (c.interpolation);
        f.analyser.setPeakHold (c.peakHold);
        auto& recorder = RepaintRecorder::installOn (f.analyser);

        // 200 ticks of 768 samples are 153600 samples, more than two windows of 65536 points, so
        // the count below starts with full windows.
        MusicSignal music;
        for (int i = 0; i < 200; ++i)
            f.tick (music, 768);

        int ticksThatRepainted = 0;
        for (int i = 0; i < 100; ++i)
        {
            recorder.clear();
            f.tick (music, 768);
            // Counts ticks and not requests: several repaints within one tick still add 1, so 100
            // means that no tick went without.
            ticksThatRepainted += recorder.total() > 0 ? 1 : 0;
        }
        EXPECT_EQ (ticksThatRepainted, 100) << "music";

        // 1500 ticks are 1152000 samples, over 17 windows of 65536 points: enough for the music to
        // leave the window and for the curves to fall.
        DcSignal silence (0.0f);
        for (int i = 0; i < 1500; ++i)
            f.tick (silence, 768);

        // Cleared after the decay, because the falling curves may repaint; the frame count is
        // taken at the same point.
        recorder.clear();
        const auto framesBefore = f.analyser.getLiveChannel().getFramesAnalysed();
        for (int i = 0; i < 100; ++i)
            f.tick (silence, 768);
        EXPECT_EQ (recorder.total(), 0) << "silence after the decay settled";
        EXPECT_EQ (f.analyser.getLiveChannel().getFramesAnalysed(), framesBefore) << "silence at the floor is analysed";
    }
}

TEST (SpectrumRepaint, AFrozenViewRequestsNoRepaintWhateverArrives)
{
    AnalyserFixture f;
    auto& recorder = RepaintRecorder::installOn (f.analyser);
    f.analyser.setFrozen (true);
    // Drops whatever freezing itself requested, so the total covers the 50 ticks alone.
    recorder.clear();

    MusicSignal music;
    for (int i = 0; i < 50; ++i)
        f.tick (music, 768);
    EXPECT_EQ (recorder.total(), 0);
}

// A frame with music repaints only where the curves were or are now, and that area holds every
// pixel that changed: painting all of it afresh differs from the old picture nowhere else.
TEST (SpectrumRepaint, AMusicFrameRepaintsOnlyWhereThePictureChanged)
{
    // A fill mode of -1 leaves the analyser's own mode in place.
    struct Look { const char* what; bool peakHold, split; int fillMode; };
    for (const auto& look : { Look { "defaults", false, false, -1 }, Look { "peak hold", true, false, -1 },
                              Look { "split", false, true, -1 }, Look { "gradient fill", false, false, (int) FillMode::gradient },
                              Look { "solid fill", false, false, (int) FillMode::solid }, Look { "no fill", false, false, (int) FillMode::none } })
    {
        SCOPED_TRACE (look.what);
        AnalyserFixture f;
        f.analyser.setPeakHold (look.peakHold);
        if (look.split)
            f.analyser.setSplitSpectrum (true);
        if (look.fillMode >= 0)
            f.analyser.setFillMode (look.fillMode);
        MusicSignal music;
        for (int i = 0; i < 60; ++i)
            f.tick (music, 768);

        const auto plot = f.analyser.getPlotArea().toNearestInt();
        int partialFrames = 0;
        for (int frame = 0; frame < 40; ++frame)
        {
            // The picture before the tick; the one after it is painted in full, so a pixel that
            // differs outside the requested area would have stayed stale on screen.
            const auto before = paintToImage (f.analyser);
            auto& recorder = RepaintRecorder::installOn (f.analyser);
            recorder.clear();
            f.tick (music, 768);
            // The flag and the areas are copied before the cached image is taken away, since the
            // recorder is not used after that. The next frame installs a new one.
            const auto full = recorder.fullRepaints > 0;
            const auto area = recorder.areas;
            f.analyser.setCachedComponentImage (nullptr);
            const auto after = paintToImage (f.analyser);

            // A full repaint leaves nothing outside its area, so such a frame proves nothing here
            // and is not counted.
            if (full)
                continue;

            ++partialFrames;
            int outside = 0;
            for (int y = 0; y < before.getHeight(); ++y)
                for (int x = 0; x < before.getWidth(); ++x)
                    if (! area.containsPoint ({ x, y }) && before.getPixelAt (x, y) != after.getPixelAt (x, y))
                        ++outside;
            EXPECT_EQ (outside, 0) << "frame " << frame;

            juce::int64 repainted = 0;
            for (const auto& r : area)
                repainted += (juce::int64) r.getWidth() * r.getHeight();
            EXPECT_LT (repainted, (juce::int64) plot.getWidth() * plot.getHeight()) << "frame " << frame;
        }
        // Keeps the test from passing on skipped frames: at least 31 of the 40 have to be partial.
        EXPECT_GT (partialFrames, 30);
    }
}
