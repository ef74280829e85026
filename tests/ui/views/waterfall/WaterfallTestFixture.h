#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/SignalGenerators.h"
#include "ui/views/waterfall/WaterfallView.h"

namespace orvantis::test
{
/** A stereo signal as a function of the sample index and the channel. */
using WaterfallSignal = std::function<float (juce::int64 n, int channel)>;

inline WaterfallSignal sineSignal (double hz, double rate, float amplitude, int onlyChannel = -1)
{
    return [=] (juce::int64 n, int channel)
    {
        if (onlyChannel >= 0 && channel != onlyChannel)
            return 0.0f;
        return sineSample (hz, rate, (double) n, amplitude);
    };
}

/** Several sines on both channels. */
inline WaterfallSignal chordSignal (std::vector<double> hz, double rate, float amplitude)
{
    return [=] (juce::int64 n, int)
    {
        double sum = 0.0;
        for (const double f : hz)
            sum += std::sin (juce::MathConstants<double>::twoPi * f * (double) n / rate);
        return amplitude * (float) sum;
    };
}

/** A logarithmic sweep from lo to hi Hz over the given seconds, then again. */
inline WaterfallSignal sweepSignal (double lo, double hi, double seconds, double rate, float amplitude)
{
    return [=] (juce::int64 n, int)
    {
        const double t = std::fmod ((double) n / rate, seconds);
        const double k = std::log (hi / lo) / seconds;
        const double phase = juce::MathConstants<double>::twoPi * lo * (std::exp (k * t) - 1.0) / k;
        return amplitude * (float) std::sin (phase);
    };
}

/** A visible, sized view at 48 kHz without its own timer: the tests tick it. */
struct WaterfallFixture
{
    explicit WaterfallFixture (int width = 462, int height = 250, double rate = 48000.0)
    {
        view.stopTimer();
        view.setVisible (true);
        view.setSize (width, height);
        view.setSampleRate (rate);
        view.timerCallback();
    }

    /** count frames of the signal into the live sink (and the ghost sink when given), one tick. */
    void tick (const WaterfallSignal& live, int count, const WaterfallSignal& ghost = {})
    {
        fill (liveBlock, live, count, liveClock);
        view.pushSamples (liveBlock);
        if (ghost)
        {
            fill (ghostBlock, ghost, count, ghostClock);
            view.pushGhostSamples (ghostBlock);
        }
        view.timerCallback();
    }

    void ticks (const WaterfallSignal& live, int count, int times, const WaterfallSignal& ghost = {})
    {
        for (int i = 0; i < times; ++i)
            tick (live, count, ghost);
    }

    /** Device rows of the main half written so far (counted from the levels store). */
    int writtenRows (const WaterfallPlotImage& plot) const
    {
        int rows = 0;
        for (int y = 0; y < plot.getHeight(); ++y)
            rows += plot.levelAt (0, y) != WaterfallPlotImage::emptyLevel ? 1 : 0;
        return rows;
    }

    int writtenRows() const { return writtenRows (view.getMainPlot()); }

    /** The levels of the newest row of a half. */
    std::vector<int> newestRow (const WaterfallPlotImage& plot) const
    {
        std::vector<int> row ((size_t) plot.getWidth());
        for (int x = 0; x < plot.getWidth(); ++x)
            row[(size_t) x] = plot.levelAt (x, plot.writeRow);
        return row;
    }

    WaterfallView view;
    juce::AudioBuffer<float> liveBlock, ghostBlock;
    juce::int64 liveClock = 0, ghostClock = 0;

private:
    static void fill (juce::AudioBuffer<float>& block, const WaterfallSignal& signal, int count, juce::int64& clock)
    {
        block.setSize (2, count, false, false, true);
        for (int i = 0; i < count; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, signal (clock + i, ch));
        clock += count;
    }
};
} // namespace orvantis::test
