// The waterfall's per-frame costs at its largest FFT (8192 points) on an 1100 x 600 plot at
// device scale 1 and 2: one 16 ms tick (768 new samples at 48 kHz) with reassignment on, with and
// without the split (two halves, two analyses), beside the plain path, and one full render.
// A tick plus a render must fit well inside the 16 ms frame. Every allocation during the ticks
// after the first is counted; a tick that allocates reports an error.

#include "JuceBenchmarkMain.h"

#include <cmath>

#include <juce_events/juce_events.h>

#include "ui/views/waterfall/WaterfallView.h"

#include "AllocationCounter.h"

namespace
{
/** A chord on the live signal, a different one on the ghost, continuous across blocks. */
struct ToneBlock
{
    juce::AudioBuffer<float> buffer { 2, 768 };
    double phase = 0.0;

    const juce::AudioBuffer<float>& next (double hz)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += hz / 48000.0)
        {
            const auto p = juce::MathConstants<double>::twoPi * phase;
            buffer.setSample (0, i, (float) (0.3 * std::sin (p) + 0.2 * std::sin (1.26 * p) + 0.1 * std::sin (7.9 * p)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (1.5 * p) + 0.01 * std::sin (37.0 * p)));
        }
        return buffer;
    }
};

/** An 8192-point view shown at a device scale inside a holder, as in a window. */
struct Scene
{
    Scene (float scale, bool reassign, bool split)
    {
        view.stopTimer();
        view.setSize (1100, 600);
        holder.setSize (juce::roundToInt (1100 * scale), juce::roundToInt (600 * scale));
        holder.addAndMakeVisible (view);
        view.setTransform (juce::AffineTransform::scale (scale));
        view.setSampleRate (48000.0);
        view.timerCallback();
        view.setFftOrder (13);
        view.setReassignment (reassign);
        view.setGhostSourceAvailable (split);
        view.setGhostVisible (split);
        paint();  // takes up the device scale

        // Past the warm-up and through the first rows, so that every buffer has its size.
        for (int i = 0; i < 8192 / 768 + 4; ++i)
            tick();
    }

    ~Scene() { holder.removeChildComponent (&view); }

    void push()
    {
        view.pushGhostSamples (ghost.next (220.0));
        view.pushSamples (live.next (1000.0));
    }

    void tick()
    {
        push();
        view.timerCallback();
    }

    void paint()
    {
        juce::Graphics g (target);
        holder.paintEntireComponent (g, false);
    }

    WaterfallView view;
    juce::Component holder;
    ToneBlock live, ghost;
    // The Linux peer of an opaque window paints into an RGB image.
    juce::Image target { juce::Image::RGB, 2200, 1200, true };
};

void BM_Tick (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    Scene scene (scale, state.range (1) != 0, state.range (2) != 0);

    benchAllocations::count = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.push();
        benchAllocations::counting = true;
        state.ResumeTiming();

        scene.view.timerCallback();  // drain, analyse, write the rows

        state.PauseTiming();
        benchAllocations::counting = false;
        state.ResumeTiming();
    }

    state.counters["allocs/tick"] = benchmark::Counter ((double) benchAllocations::count.load() / (double) state.iterations());
    if (benchAllocations::count.load() > 0)
        state.SkipWithError ("the tick allocated");
}

void BM_Render (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    Scene scene (scale, true, state.range (1) != 0);
    scene.view.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 500.0f, 300.0f }, {},
                                            1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &scene.view, &scene.view, juce::Time(),
                                            { 500.0f, 300.0f }, juce::Time(), 1, false));

    for (auto _ : state)
    {
        state.PauseTiming();
        scene.tick();  // new rows every frame, as with live audio
        state.ResumeTiming();
        scene.paint();
    }
}
} // namespace

BENCHMARK (BM_Tick)
    ->ArgNames ({ "scale", "reassign", "split" })
    ->ArgsProduct ({ { 1, 2 }, { 1, 0 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Render)->ArgNames ({ "scale", "split" })->ArgsProduct ({ { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);


int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
