/*
 * Paces the waterfall's rows by counting incoming samples and turns a history ring into one dB
 * value per image column. The FFT size, sample rate and frequency limits determine the hop and the
 * column axis, which both sources share. takeRowsDue tells how many rows a tick owes, and
 * analyseFrame fills a source's columns through the reassigner or through the engine's spectrum
 * and mapSpectrumToColumns. analyseFrame does not check the warm-up itself, so a caller has to ask
 * takeRowsDue first.
 */
#include "ui/views/waterfall/WaterfallAnalysis.h"

#include <algorithm>
#include <cmath>

// At 44100 Hz and 120 rows per second the exact hop is 367.5 samples, which becomes 368.
int computeWaterfallHop (double sampleRate, int rowsPerSecond, int fftSize) noexcept
{
    const double exact = sampleRate / (double) std::max (rowsPerSecond, 1);
    // Rounded away from zero at one half, as lround does; a rate that is not finite gives 1.
    const long hop = std::isfinite (exact) && exact < 1.0e9 ? std::lround (exact) : 1L;
    // The cap of one frame keeps successive rows from skipping samples: one row per second at 48
    // kHz asks for 48000 but gets 4096 with a 4096-point frame, so rows come faster than
    // requested.
    return hop < 1 ? 1 : (int) std::min<long> (hop, std::max (fftSize, 1));
}

FrequencyAxis computeWaterfallAxis (float minHz, float maxHz, bool followNyquist, double sampleRate, int fftSize) noexcept
{
    float binHz = fftSize > 0 ? (float) sampleRate / (float) fftSize : 0.0f;
    // Written as "not above zero" so that NaN falls back as well; the maximum below then yields
    // minHz.
    if (! (binHz > 0.0f))
        binHz = minHz;

    const float minimum = std::max (minHz, binHz);
    float top = followNyquist && sampleRate > 0.0 ? (float) (sampleRate * 0.5) : maxHz;
    top = std::isfinite (top) ? std::min (top, 400000.0f) : 20000.0f;

    FrequencyAxis axis;
    axis.minHz = minimum;
    // At least 1 Hz of width keeps the logarithmic span above zero even when the upper limit lies
    // below the lower one.
    axis.maxHz = std::max (top, minimum + 1.0f);
    axis.log2Span = std::log2 (axis.maxHz / axis.minHz);
    axis.minDb = WaterfallAnalysis::floorDb;
    axis.maxDb = 0.0f;
    axis.scaleMode = FrequencyScaleMode::logarithmic;
    return axis;
}

void mapSpectrumToColumns (const std::vector<float>& spectrum, const FrequencyAxis& axis, float binHz,
                           int columnCount, std::vector<float>& columns)
{
    columns.assign ((size_t) std::max (0, columnCount), axis.minDb);
    const int numBins = (int) spectrum.size();
    if (! (binHz > 0.0f) || numBins == 0)
        return;

    const float width = (float) columnCount;
    for (int i = 0; i < columnCount; ++i)
    {
        // Column i stands for its left edge, so the last column stops just short of maxHz. From 20
        // to 20480 Hz (span 10) over 1000 columns, column 500 reads 20 * 2^5 = 640 Hz; with bins
        // of 11.71875 Hz that is position 54.61, 61 % of the way from bin 54 to bin 55.
        const float t = (float) i / width;
        float f = axis.isLinear() ? axis.minHz + t * (axis.maxHz - axis.minHz) : axis.minHz * std::exp2 (t * axis.log2Span);
        f = juce::jlimit (axis.minHz, axis.maxHz, f);

        const float pos = f / binHz;
        const int k = juce::jlimit (0, numBins - 1, (int) std::floor (pos));
        // Past the last bin both indices meet there, so the curve continues flat instead of
        // reading beyond the vector.
        const int k2 = std::min (k + 1, numBins - 1);
        const float u = juce::jlimit (0.0f, 1.0f, pos - (float) k);
        const float a = spectrum[(size_t) k], b = spectrum[(size_t) k2];
        columns[(size_t) i] = a + (b - a) * u;
    }
}

//==============================================================================
WaterfallAnalysis::WaterfallAnalysis()
{
    forEachSource ([] (Source& s)
    {
        // Set here because setChannelMode (0) on a new object finds the mode unchanged and returns
        // before it reaches the engines.
        s.engine.channelMode = ChannelMode::midSide;
        s.engine.decay = 0.0f;
    });
    // Must precede prepare, which hands axis.minDb to the engines before it recomputes the axis.
    axis = computeWaterfallAxis (configuredMinHz, configuredMaxHz, followNyquist, sampleRate, fftSize);
    prepare (fftOrder);
}

void WaterfallAnalysis::prepare (int order)
{
    fftOrder = juce::jlimit (11, 13, order);
    fftSize = 1 << fftOrder;
    numBins = fftSize / 2 + 1;
    updateHopSize();

    forEachSource ([this] (Source& s)
    {
        s.engine.prepare (fftOrder, axis.minDb);
        s.engine.setSampleRate (sampleRate);
        s.reassigner.prepare (fftOrder, sampleRate, axis.minDb);
        s.spectrum.assign ((size_t) numBins, axis.minDb);
        s.secondarySpectrum.assign ((size_t) numBins, axis.minDb);
    });

    // A whole frame of new samples has to arrive before the first row, 8192 of them at order 13.
    warmUpRemaining = fftSize;
    hopAccumulator = 0;
    updateFrequencyRange();
}

void WaterfallAnalysis::setRowsPerSecond (int rows)
{
    rowsPerSecond = juce::jlimit (1, 1000, rows);
    updateHopSize();
    // A remainder gathered under a long hop could otherwise count as several short ones: 300
    // samples left over would make six hops of 48.
    hopAccumulator = 0;
}

void WaterfallAnalysis::setSampleRate (double rate)
{
    if (! (std::isfinite (rate) && rate > 0.0))
        return;

    sampleRate = rate;
    forEachSource ([this] (Source& s)
    {
        s.engine.setSampleRate (sampleRate);
        s.reassigner.sampleRate = sampleRate;
    });
    updateHopSize();
    updateFrequencyRange();
}

bool WaterfallAnalysis::setChannelMode (int mode)
{
    const int m = (mode == 1 || mode == 2 || mode == 3) ? mode : 0;
    if (m == channelMode)
        return false;

    channelMode = m;
    forEachSource ([m] (Source& s) { s.engine.channelMode = toChannelMode (m); });
    return true;
}

void WaterfallAnalysis::setFollowNyquist (bool follow)
{
    followNyquist = follow;
    updateFrequencyRange();
}

void WaterfallAnalysis::updateHopSize() noexcept
{
    hopSize = computeWaterfallHop (sampleRate, rowsPerSecond, fftSize);
}

void WaterfallAnalysis::updateFrequencyRange() noexcept
{
    axis = computeWaterfallAxis (configuredMinHz, configuredMaxHz, followNyquist, sampleRate, fftSize);
}

//==============================================================================
int WaterfallAnalysis::takeRowsDue (int count) noexcept
{
    if (count <= 0)
        return 0;

    // The tick in which the warm-up ends goes on with all of its samples.
    if (warmUpRemaining > 0)
    {
        warmUpRemaining -= count;
        if (warmUpRemaining > 0)
            return 0;
    }

    hopAccumulator += count;
    if (hopAccumulator < hopSize)
        return 0;

    const int due = hopAccumulator / hopSize;
    // Subtracts every whole hop, including those beyond the row limit, so a late tick leaves no
    // backlog. With a hop of 368, 2208 samples make six hops: four rows are returned and the
    // accumulator ends at 0.
    hopAccumulator -= due * hopSize;
    return std::min (due, maxRowsPerTick);
}

void WaterfallAnalysis::analyseFrame (Source& source, const std::vector<float>& history0, const std::vector<float>& history1,
                                      int writePosition, int columnCount)
{
    if (columnCount <= 0)
        return;

    // A ring that does not hold exactly one frame cannot be read as one: the row stays empty.
    if (history0.size() != (size_t) fftSize || history1.size() != (size_t) fftSize)
    {
        source.columns.assign ((size_t) columnCount, axis.minDb);
        return;
    }

    // The reassigner knows only the left ring (mode 1) and the mid, so mode 2 has to take the
    // engine's path.
    if (reassignEnabled && channelMode != 2)
    {
        // The reassigner reads oldest first from this index, so writePosition must point at the
        // ring's oldest sample.
        source.reassigner.process (history0, history1, writePosition, channelMode, columnCount, axis, source.columns);
        return;
    }

    source.engine.process (history0, history1, writePosition, source.spectrum, source.secondarySpectrum);
    // Only the first spectrum becomes columns; the secondary one is not drawn into the row.
    mapSpectrumToColumns (source.spectrum, axis, (float) sampleRate / (float) fftSize, columnCount, source.columns);
}
