// How often the analyser asks to be repainted while a device delivers audio all the time.

#include <gtest/gtest.h>

#include "SpectrumTestSignals.h"
#include "support/RepaintRecorder.h"

using namespace orvantis::test;

namespace
{
/** Music-like: pink noise with a tone over it. */
class MusicSignal : public TestSignal
{
public:
    void fill (juce::AudioBuffer<float>& block) override
    {
        noise.fill (block);
        juce::AudioBuffer<float> tone (block.getNumChannels(), block.getNumSamples());
        sine.fill (tone);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.addFrom (ch, 0, tone, ch, 0, block.getNumSamples());
    }

private:
    PinkNoiseSignal noise { 0.8f };
    SineSignal sine { 220.0, 48000.0, 0.2f };
};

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

        MusicSignal music;
        for (int i = 0; i < 200; ++i)
            f.tick (music, 768);

        recorder.clear();
        for (int i = 0; i < 100; ++i)
            f.tick (music, 768);
        EXPECT_EQ (recorder.total(), 100) << "music";

        DcSignal silence (0.0f);
        for (int i = 0; i < 1500; ++i)
            f.tick (silence, 768);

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
    recorder.clear();

    MusicSignal music;
    for (int i = 0; i < 50; ++i)
        f.tick (music, 768);
    EXPECT_EQ (recorder.total(), 0);
}
