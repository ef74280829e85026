// The oscilloscope's per-frame costs on an 1100 x 600 plot with a 10 s window, ghost and
// spectral colouring on: one 16 ms tick with 768 new samples at 48 kHz in HOST (96 BPM, "4bar")
// and in FREE ("10s"), a frame (tick and render) during an Alt drag of the start offset, a full redraw of the trace
// image, and an ordinary frame's render, at device scale 1 and 2. A tick plus a render must fit
// well inside 16 ms.

#include "JuceBenchmarkMain.h"

#include <cmath>
#include <memory>

#include <juce_events/juce_events.h>

#include "ui/views/scope/OscilloscopeView.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 768;
constexpr double bpm = 96.0;  // 16 beats at 96 BPM are 10 s

/** A drum-like live signal and a tonal ghost, continuous across blocks. */
struct Signals
{
    juce::AudioBuffer<float> live { 2, blockSize }, ghost { 2, blockSize };
    juce::int64 n = 0;
    juce::Random random { 7 };

    void next()
    {
        for (int i = 0; i < blockSize; ++i, ++n)
        {
            const double t = (double) (n % 24000) / rate;
            const float kick = (float) (std::exp (-t * 18.0) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t));
            const float hat = (random.nextFloat() * 2.0f - 1.0f) * (float) std::exp (-(double) (n % 6000) / 600.0) * 0.2f;
            live.setSample (0, i, 0.7f * kick + hat);
            live.setSample (1, i, 0.6f * kick - hat);
            const float tone = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * (double) n / rate);
            ghost.setSample (0, i, tone);
            ghost.setSample (1, i, tone * 0.5f);
        }
    }
};

/** The view inside a holder that scales it, as a display of that scale would. */
struct Setup
{
    std::unique_ptr<OscilloscopeView> view = std::make_unique<OscilloscopeView>();
    juce::Component holder;
    Signals signals;
    juce::Image target;

    Setup (int syncMode, float scale)
    {
        auto& v = *view;
        v.stopTimer();
        v.setSize (1162, 650);  // margins of 62 x 50 around the plot
        holder.setSize (juce::roundToInt (1162 * scale), juce::roundToInt (650 * scale));
        holder.addAndMakeVisible (v);
        v.setTransform (juce::AffineTransform::scale (scale));
        // The Linux peer of an opaque window paints into an RGB image.
        target = juce::Image (juce::Image::RGB, holder.getWidth(), holder.getHeight(), true);

        v.setSampleRate (rate);
        v.timerCallback();
        v.setSyncMode (syncMode);
        v.setTimeDivision (6);
        v.setFreeWindowIndex (5);
        v.setBpm (bpm);
        v.setGhostSourceAvailable (true);
        v.setGhostVisible (true);
        v.setSpectralColoring (true);

        tick();
        render();
        // One whole window, so the trace image holds a full picture.
        for (int i = 0; i < (int) (10.2 * rate) / blockSize; ++i)
            tick();
    }

    ~Setup() { holder.removeChildComponent (view.get()); }

    void push()
    {
        signals.next();
        view->pushGhostSamples (signals.ghost);
        view->pushSamples (signals.live);
        view->setTransportInfo ((double) signals.n / (60.0 * rate / bpm), true, 0.0, 0.0);
    }

    void tick()
    {
        push();
        view->timerCallback();
    }

    void render()
    {
        juce::Graphics g (target);
        holder.paintEntireComponent (g, false);
    }
};

void tick (benchmark::State& state, int syncMode)
{
    Setup s (syncMode, (float) state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        s.push();
        state.ResumeTiming();
        s.view->timerCallback();  // drain, transform, colour, draw the new columns
    }
    state.counters["traceLength"] = s.view->getTraces().traceLength;
}

void BM_TickHost (benchmark::State& state) { tick (state, 0); }
void BM_TickFree (benchmark::State& state) { tick (state, 1); }

juce::MouseEvent mouseAt (juce::Component& c, float x, juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> p (x, 300.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, 1, dragged);
}

/** One frame of an Alt drag of the start offset in HOST mode: the pointer moves two pixels,
    the next tick, and the frame's render, which shows the moved picture. */
void BM_OffsetDragTick (benchmark::State& state)
{
    Setup s (0, (float) state.range (0));
    const auto held = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    constexpr float startX = 150.0f, endX = 1000.0f;
    float x = startX;
    s.view->mouseDown (mouseAt (*s.view, x, held, false));

    for (auto _ : state)
    {
        state.PauseTiming();
        s.push();
        if (x >= endX)
        {
            s.view->mouseUp (mouseAt (*s.view, x, juce::ModifierKeys::altModifier, true));
            s.render();
            x = startX;
            s.view->mouseDown (mouseAt (*s.view, x, held, false));
        }
        state.ResumeTiming();
        x += 2.0f;
        s.view->mouseDrag (mouseAt (*s.view, x, held, true));
        s.view->timerCallback();
        s.render();
    }
    s.view->mouseUp (mouseAt (*s.view, x, juce::ModifierKeys::altModifier, true));
}

void BM_FullRedraw (benchmark::State& state)
{
    Setup s (1, (float) state.range (0));
    for (auto _ : state)
    {
        s.view->needsFullRedraw = true;
        s.render();
    }
    state.counters["imageWidth"] = s.view->getTraceLayer().getImage().getWidth();
}

void BM_RenderFrame (benchmark::State& state)
{
    Setup s (1, (float) state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        s.tick();
        state.ResumeTiming();
        s.render();
    }
}
} // namespace

BENCHMARK (BM_TickHost)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickFree)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OffsetDragTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FullRedraw)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);


int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
