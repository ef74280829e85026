#pragma once

#include <cmath>
#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/SignalGenerators.h"
#include "support/UiTestHelpers.h"
#include "ui/views/scope/OscilloscopeView.h"

namespace orvantis::test
{
/** A shown 1100 x 600 oscilloscope at 48 kHz whose timer the test drives: each block is pushed
    through the sinks, the transport is set, and the base's tick runs. */
struct ScopeFixture
{
    static constexpr double rate = 48000.0;

    OscilloscopeView view;
    juce::int64 samplesPushed = 0;

    explicit ScopeFixture (int width = 1100, int height = 600)
    {
        view.stopTimer();
        view.setVisible (true);
        view.setSize (width, height);
        view.setSampleRate (rate);
        view.timerCallback();
    }

    /** One block of n samples; left and right get the absolute sample index. */
    void push (int n, const std::function<float (juce::int64)>& left, const std::function<float (juce::int64)>& right,
               bool alsoGhost = false)
    {
        juce::AudioBuffer<float> block (2, n);
        for (int i = 0; i < n; ++i)
        {
            block.setSample (0, i, left (samplesPushed + i));
            block.setSample (1, i, right (samplesPushed + i));
        }
        if (alsoGhost)
            view.pushGhostSamples (block);
        view.pushSamples (block);
        samplesPushed += n;
    }

    /** A block, the host at ppq (beats at the block end), then the tick. */
    void hostBlock (int n, const std::function<float (juce::int64)>& signal, double ppq, bool playing = true,
                    double loopLength = 0.0, double loopStart = 0.0)
    {
        push (n, signal, signal);
        view.setTransportInfo (ppq, playing, loopLength, loopStart);
        view.timerCallback();
    }

    /** Blocks until the total reaches `until`, the host playhead following the samples at bpm. */
    void playHost (juce::int64 until, const std::function<float (juce::int64)>& signal, double bpm = 120.0, int block = 480,
                   double ppqOrigin = 0.0)
    {
        const double samplesPerBeat = 60.0 * rate / bpm;
        while (samplesPushed < until)
        {
            const int n = (int) juce::jmin ((juce::int64) block, until - samplesPushed);
            hostBlock (n, signal, ppqOrigin + (double) (samplesPushed + n) / samplesPerBeat);
        }
    }

    /** Free-running blocks (no transport) until the total reaches `until`. */
    void run (juce::int64 until, const std::function<float (juce::int64)>& left,
              const std::function<float (juce::int64)>& right, bool alsoGhost = false, int block = 480)
    {
        while (samplesPushed < until)
        {
            const int n = (int) juce::jmin ((juce::int64) block, until - samplesPushed);
            push (n, left, right, alsoGhost);
            view.timerCallback();
        }
    }

    juce::Image paint() { return paintToImage (view); }

    const ScopeTraceBuffer& traces() const { return view.getTraces(); }
};

/** Sample n encoded exactly in a float (n < 2^24). */
inline float counter (juce::int64 n) { return (float) n / 65536.0f; }

inline std::function<float (juce::int64)> sine (double hz, float amplitude, double rate = 48000.0)
{
    return [=] (juce::int64 n) { return sineSample (hz, rate, (double) n, amplitude); };
}

/** Columns of an image in which any pixel is not fully transparent. */
inline int countDrawnColumns (const juce::Image& image, int fromColumn, int toColumn)
{
    int drawn = 0;
    for (int x = juce::jmax (0, fromColumn); x < juce::jmin (toColumn, image.getWidth()); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() != 0)
            {
                ++drawn;
                break;
            }
    return drawn;
}
} // namespace orvantis::test
