// The meter panels' per-frame costs: one 16 ms tick of the stereo panel with 768 new samples at
// 48 kHz (two 8192-point real FFTs, the correlation sums and, in Lissajous mode, the fade of every
// pixel of the persistence image) at the widest column of 320 px, at scale 1 and 2, in each mode;
// one tick of the loudness panel (a poll of its readings); and one full render of each panel.
// The tick benchmarks count the heap allocations made inside the tick ("allocs/tick", must be 0).

#include "JuceBenchmarkMain.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <juce_events/juce_events.h>

#include "ui/views/meters/LufsMeterPanel.h"
#include "ui/views/meters/StereoMeteringPanel.h"

//============================================================================== allocation count
// Every heap allocation of the process passes through these (glibc lets a program replace its
// allocator's entry points), so a tick that allocates anything shows up in its counter.
namespace
{
std::atomic<long long> allocationCount { 0 };
}

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t n) { allocationCount.fetch_add (1, std::memory_order_relaxed); return __libc_malloc (n); }
void* calloc (size_t n, size_t s) { allocationCount.fetch_add (1, std::memory_order_relaxed); return __libc_calloc (n, s); }
void* realloc (void* p, size_t n) { allocationCount.fetch_add (1, std::memory_order_relaxed); return __libc_realloc (p, n); }
void* memalign (size_t a, size_t n) { allocationCount.fetch_add (1, std::memory_order_relaxed); return __libc_memalign (a, n); }
void* aligned_alloc (size_t a, size_t n) { return memalign (a, n); }
int posix_memalign (void** out, size_t a, size_t n)
{
    *out = memalign (a, n);
    return *out != nullptr ? 0 : ENOMEM;
}
void free (void* p) { __libc_free (p); }
}

namespace
{
/** Music-like stereo, continuous across blocks: a mid-heavy mix of tones and noise. */
struct MusicBlock
{
    juce::AudioBuffer<float> buffer { 2, 768 };
    juce::Random random { 3 };
    double phase = 0.0;

    const juce::AudioBuffer<float>& next()
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 1.0 / 48000.0)
        {
            const auto p = juce::MathConstants<double>::twoPi * phase;
            const float mid = (float) (0.3 * std::sin (55.0 * p) + 0.1 * std::sin (880.0 * p)) + 0.2f * (random.nextFloat() - 0.5f);
            const float side = 0.08f * (random.nextFloat() - 0.5f);
            buffer.setSample (0, i, mid + side);
            buffer.setSample (1, i, mid - side);
        }
        return buffer;
    }
};

/** A panel inside a holder that shows it at a scale, as a display of that scale would. */
template <typename Panel>
struct Scaled
{
    template <typename... Args>
    Scaled (float scale, int w, int h, Args&... args) : panel (args...)
    {
        panel.stopTimer();
        holder.setSize (juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale));
        holder.addAndMakeVisible (panel);
        panel.setTransform (juce::AffineTransform::scale (scale));
        panel.setSize (w, h);
        panel.setSampleRate (48000.0);
        panel.timerCallback();
    }

    ~Scaled() { holder.removeChildComponent (&panel); }

    juce::Component holder;
    Panel panel;
};

/** Times the view's tick with a new block each time, and counts what the tick allocates. */
void timeTicks (benchmark::State& state, AudioVisualizerBase& view, MusicBlock& music)
{
    long long allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        view.pushSamples (music.next());
        const auto before = allocationCount.load();
        state.ResumeTiming();
        view.timerCallback();
        state.PauseTiming();
        allocations += allocationCount.load() - before;
        state.ResumeTiming();
    }

    state.counters["allocs/tick"] = (double) allocations / (double) state.iterations();
}

void BM_StereoTick (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const float scale = (float) state.range (1);
    Scaled<StereoMeteringPanel> s (scale, 320, 700);
    s.panel.setGoniometerMode (goniometerModeFromInt (mode));
    MusicBlock music;
    for (int i = 0; i < 12; ++i)
    {
        s.panel.pushSamples (music.next());
        s.panel.timerCallback();
    }

    timeTicks (state, s.panel, music);  // drain, goniometer, correlation, octave bands
    state.counters["image px"] = s.panel.getPersistenceImage().getImage().getWidth();
    benchmark::DoNotOptimize (s.panel.getCorrelation());
}

/** Readings that change every poll, as the processor's do. */
struct ChangingSource : public ILufsSource
{
    mutable float v = -20.0f;
    float next() const { v = v < -5.0f ? v + 0.01f : -20.0f; return v; }
    float getMomentaryLufs() const override { return next(); }
    float getShortTermLufs() const override { return next(); }
    float getIntegratedLufs() const override { return next(); }
    float getPeakDb() const override { return next(); }
    float getPsr() const override { return 8.0f; }
    float getCrestDb() const override { return 11.0f; }
    float getHeadroomDb() const override { return 1.0f; }
    float getLoudnessRange() const override { return 6.0f; }
    float getMaxMomentaryLufs() const override { return -6.0f; }
    float getMaxShortTermLufs() const override { return -8.0f; }
    float getMaxPeakDb() const override { return -0.5f; }
    float getPlr() const override { return 9.0f; }
    float getDcOffsetDb() const override { return -70.0f; }
    float getRmsDb() const override { return next(); }
    float getLongTermRmsDb() const override { return next(); }
    float getMaxMomentaryRmsDb() const override { return -9.0f; }
    float getMaxRmsDb() const override { return -10.0f; }
    int getShortTermHistory (float*, int) const override { return 0; }
    void requestReset() override {}
};

void BM_LufsTick (benchmark::State& state)
{
    ChangingSource source;
    Scaled<LufsMeterPanel> s (1.0f, 300, 600, source);
    MusicBlock music;

    timeTicks (state, s.panel, music);
}

template <typename Panel>
void renderLoop (benchmark::State& state, Scaled<Panel>& s)
{
    // The Linux peer of an opaque window paints into an RGB image.
    juce::Image target (juce::Image::RGB, s.holder.getWidth(), s.holder.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        s.holder.paintEntireComponent (g, false);
    }
}

void BM_StereoRender (benchmark::State& state)
{
    Scaled<StereoMeteringPanel> s ((float) state.range (1), 320, 700);
    s.panel.setGoniometerMode (goniometerModeFromInt ((int) state.range (0)));
    MusicBlock music;
    for (int i = 0; i < 12; ++i)
    {
        s.panel.pushSamples (music.next());
        s.panel.timerCallback();
    }
    renderLoop (state, s);
}

void BM_LufsRender (benchmark::State& state)
{
    ChangingSource source;
    Scaled<LufsMeterPanel> s ((float) state.range (0), 300, 600, source);
    s.panel.setUnit (LoudnessUnit::lu);
    s.panel.timerCallback();
    renderLoop (state, s);
}
} // namespace

// Arguments: goniometer mode (0 Lissajous, 1 Polar), scale.
BENCHMARK (BM_StereoTick)->Args ({ 0, 1 })->Args ({ 0, 2 })->Args ({ 1, 1 })->Args ({ 1, 2 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LufsTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StereoRender)->Args ({ 0, 1 })->Args ({ 0, 2 })->Args ({ 1, 1 })->Args ({ 1, 2 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LufsRender)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);


int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
