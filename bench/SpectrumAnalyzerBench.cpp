// The spectrum analyser's per-frame costs: one 16 ms tick of analysis with 768 new samples at
// 48 kHz (default settings, and the heaviest: 65536 points, overlap 64, 1/3-octave smoothing,
// ghost on), a grid rebuild at 1100 x 600, one full render at scale 1 and 2 with both curves,
// the ghost and peak hold (new curves every frame, and an unchanged spectrum), and the music
// frame as a window paints it (the tick, then the peer's clearing and painting of only the area
// the tick asked to repaint) at 1100 x 600 and 2200 x 1200, through JUCE's renderer and through
// the look-and-feel's. A tick plus a render must fit well inside 16 ms.

#include "JuceBenchmarkMain.h"

#include <cmath>

#include <juce_events/juce_events.h>

#include "WindowContext.h"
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
    // The Linux peer paints into an ARGB image wherever the X server offers 32-bit shared memory
    // images, which is the usual case (and Xvfb's).
    juce::Image target (juce::Image::ARGB, holder.getWidth(), holder.getHeight(), true);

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

//==============================================================================
/** What the measuring script plays: a 240 Hz and a 720 Hz sine, and tone bursts of 880 Hz
    (40 ms at 132 beats a minute) and 110 Hz (120 ms at 66), all on both channels. */
struct MetronomeMusic
{
    juce::AudioBuffer<float> buffer { 2, 768 };
    juce::int64 sample = 0;

    static float burst (juce::int64 n, double bpm, double hz, double seconds)
    {
        const auto period = (juce::int64) (48000.0 * 60.0 / bpm);
        const auto length = (juce::int64) (48000.0 * seconds);
        const auto t = n % period;
        if (t >= length)
            return 0.0f;

        const double edge = 0.1 * (double) length;  // a short rise and fall, no click
        const double envelope = juce::jmin (1.0, juce::jmin ((double) t, (double) (length - t)) / edge);
        return (float) (0.5 * envelope * std::sin (juce::MathConstants<double>::twoPi * hz * (double) t / 48000.0));
    }

    const juce::AudioBuffer<float>& next()
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
        {
            const double t = (double) sample / 48000.0;
            const float v = (float) (0.2 * std::sin (juce::MathConstants<double>::twoPi * 240.0 * t)
                                     + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 720.0 * t))
                          + burst (sample, 132.0, 880.0, 0.04) + burst (sample, 66.0, 110.0, 0.12);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        return buffer;
    }
};

/** Dense music: filtered noise (every bin moves every frame) with a tone over it. */
struct NoiseMusic
{
    juce::AudioBuffer<float> buffer { 2, 768 };
    juce::Random random { 1234 };
    float low = 0.0f;
    double phase = 0.0;

    const juce::AudioBuffer<float>& next()
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 220.0 / 48000.0)
        {
            const float white = random.nextFloat() * 2.0f - 1.0f;
            low += 0.05f * (white - low);
            const float v = 0.1f * white + 0.5f * low + 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * phase);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, 0.9f * v);
        }
        return buffer;
    }
};

/** Collects the repaints that reach the component it is installed on, as a window's peer would. */
struct RepaintArea : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { whole = true; return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { rectangles.add (area); return true; }
    void releaseResources() override {}

    bool whole = false;
    juce::RectangleList<int> rectangles;
};

template <typename Music>
void musicFrame (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    const bool throughLookAndFeel = state.range (2) != 0;
    auto a = std::make_unique<SpectrumAnalyzer>();
    a->stopTimer();
    a->setSampleRate (48000.0);

    juce::Component holder;
    holder.setSize (width, height);
    holder.setVisible (true);
    holder.addAndMakeVisible (*a);
    a->setBounds (holder.getLocalBounds());
    a->timerCallback();
    auto* area = new RepaintArea();
    holder.setCachedComponentImage (area);  // painted through paintEntireComponent, so never drawn

    Music music;
    for (int i = 0; i < 200; ++i)
    {
        a->pushSamples (music.next());
        a->timerCallback();
    }

    juce::Image window (juce::Image::ARGB, width, height, true);
    const auto plot = a->getPlotArea().toNearestInt();
    double repaintedShare = 0.0, rectangles = 0.0;
    for (auto _ : state)
    {
        area->whole = false;
        area->rectangles.clear();
        a->pushSamples (music.next());
        a->timerCallback();

        juce::RectangleList<int> region;
        if (area->whole)
            region.add (holder.getLocalBounds());
        else
            region = area->rectangles;

        // The peer clears each rectangle of an ARGB window image before it paints the region.
        for (const auto& r : region)
            window.clear (r);

        const auto context = makeWindowContext (window, {}, region, throughLookAndFeel);
        juce::Graphics g (*context);
        holder.paintEntireComponent (g, true);

        juce::int64 pixels = 0;
        for (const auto& r : region)
            pixels += (juce::int64) r.getWidth() * r.getHeight();
        repaintedShare += (double) pixels / ((double) plot.getWidth() * plot.getHeight());
        rectangles += region.getNumRectangles();
    }

    state.counters["repainted/plot"] = repaintedShare / (double) state.iterations();
    state.counters["rectangles"] = rectangles / (double) state.iterations();
    state.SetLabel (rendererName (throughLookAndFeel));
    holder.setCachedComponentImage (nullptr);
    holder.removeChildComponent (a.get());
}

void BM_MusicFrameMetronomes (benchmark::State& state) { musicFrame<MetronomeMusic> (state); }
void BM_MusicFrameNoise (benchmark::State& state) { musicFrame<NoiseMusic> (state); }
} // namespace

BENCHMARK (BM_TickDefault)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickHeaviest)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GridRebuild)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Render)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RenderUnchanged)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MusicFrameMetronomes)->Args ({ 1100, 600, 0 })->Args ({ 1100, 600, 1 })->Args ({ 2200, 1200, 0 })->Args ({ 2200, 1200, 1 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MusicFrameNoise)->Args ({ 1100, 600, 0 })->Args ({ 1100, 600, 1 })->Args ({ 2200, 1200, 0 })->Args ({ 2200, 1200, 1 })->Unit (benchmark::kMicrosecond);


int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
