// The spectrum analyser's per-frame costs: one 16 ms tick of analysis with 768 new samples at
// 48 kHz (default settings, and the heaviest: 65536 points, overlap 64, 1/3-octave smoothing,
// ghost on), a grid rebuild at 1100 x 600, and one full render at scale 1 and 2 with both
// curves, the ghost and peak hold (new curves every frame, and an unchanged spectrum). A tick plus a render must fit well inside 16 ms.

#include "JuceBenchmarkMain.h"

#include <cmath>

#include <juce_events/juce_events.h>

#include "ui/views/spectrum/SpectrumAnalyzer.h"

namespace
{
/** Two different tones per channel pair, continuous across blocks. */
struct ToneBlock
{
    juce::AudioBuffer<float> buffer { 2, 768 };
    double phase = 0.0;

    const juce::AudioBuffer<float>& next (double hz)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += hz / 48000.0)
        {
            const auto p = juce::MathConstants<double>::twoPi * phase;
            buffer.setSample (0, i, (float) (0.5 * std::sin (p)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (1.5 * p) + 0.01 * std::sin (37.0 * p)));
        }
        return buffer;
    }
};

std::unique_ptr<SpectrumAnalyzer> makeAnalyser (bool heaviest, bool peakHold)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    a->stopTimer();
    a->setVisible (true);
    a->setSize (1100, 600);
    a->setSampleRate (48000.0);
    a->timerCallback();

    if (heaviest)
    {
        a->setFftOrder (16);
        a->setOverlapFactor (64);
        a->setSmoothingMode (1);
        a->setGhostSourceAvailable (true);
        a->setGhostVisible (true);
    }

    a->setPeakHold (peakHold);
    a->setInterpolation (true);
    return a;
}

void warmUp (SpectrumAnalyzer& a, ToneBlock& live, ToneBlock& ghost, bool withGhost)
{
    for (int i = 0; i < 2 * a.getFftSize() / 768 + 4; ++i)
    {
        if (withGhost)
            a.pushGhostSamples (ghost.next (220.0));
        a.pushSamples (live.next (1000.0));
        a.timerCallback();
    }
}

void tick (benchmark::State& state, bool heaviest)
{
    auto a = makeAnalyser (heaviest, false);
    ToneBlock live, ghost;
    warmUp (*a, live, ghost, heaviest);

    const auto framesBefore = a->getLiveChannel().getFramesAnalysed();
    for (auto _ : state)
    {
        state.PauseTiming();
        if (heaviest)
            a->pushGhostSamples (ghost.next (220.0));
        a->pushSamples (live.next (1000.0));
        state.ResumeTiming();
        a->timerCallback();  // drain, analyse, glide, build the paths
    }

    state.counters["frames/tick"] = (double) (a->getLiveChannel().getFramesAnalysed() - framesBefore) / (double) state.iterations();
}

void BM_TickDefault (benchmark::State& state) { tick (state, false); }
void BM_TickHeaviest (benchmark::State& state) { tick (state, true); }

void BM_GridRebuild (benchmark::State& state)
{
    auto a = makeAnalyser (false, false);
    for (auto _ : state)
        a->setBandHints (true);  // a grid rebuild and nothing else
}

void render (benchmark::State& state, bool newCurves)
{
    const float scale = (float) state.range (0);
    auto a = makeAnalyser (true, true);
    ToneBlock live, ghost;
    warmUp (*a, live, ghost, true);

    juce::Component holder;
    holder.setSize (juce::roundToInt (1100 * scale), juce::roundToInt (600 * scale));
    holder.addAndMakeVisible (*a);
    a->setTransform (juce::AffineTransform::scale (scale));
    // The Linux peer of an opaque window paints into an RGB image.
    juce::Image target (juce::Image::RGB, holder.getWidth(), holder.getHeight(), true);

    for (auto _ : state)
    {
        // New curves every frame, as with live audio: the curve layer is redrawn each time.
        if (newCurves)
        {
            state.PauseTiming();
            a->pushGhostSamples (ghost.next (220.0));
            a->pushSamples (live.next (1000.0));
            a->timerCallback();
            state.ResumeTiming();
        }

        juce::Graphics g (target);
        holder.paintEntireComponent (g, false);
    }

    holder.removeChildComponent (a.get());
}

void BM_Render (benchmark::State& state) { render (state, true); }
void BM_RenderUnchanged (benchmark::State& state) { render (state, false); }
} // namespace

BENCHMARK (BM_TickDefault)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickHeaviest)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GridRebuild)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Render)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderUnchanged)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);


int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
