#pragma once

#include <vector>

#include "dsp/FftEngine.h"
#include "ui/views/FrequencyAxis.h"
#include "ui/views/waterfall/SpectralReassigner.h"

/** The waterfall's analysis without any drawing: the FFT size, the row clock (warm-up, hop and
    the rows due per tick), the frequency range, and for each of the two signals (live and ghost)
    the plain and the reassigned spectrum turned into one dB value per image column.

    Message thread only. Once prepared and past the first row, a row analysis allocates nothing
    unless the column count grows. */
class WaterfallAnalysis
{
public:
    /** The most rows one tick writes; hops beyond it are dropped. */
    static constexpr int maxRowsPerTick = 4;
    static constexpr float floorDb = -100.0f;

    /** One signal's engines and vectors. */
    struct Source
    {
        FftEngine engine;
        SpectralReassigner reassigner;
        std::vector<float> spectrum, secondarySpectrum;  // dB per bin from the engine
        std::vector<float> columns;                      // the next row, dB per image column
    };

    WaterfallAnalysis();

    /** Prepares both sources for 2^order points (order clamped to 11..13) at the current rate and
        starts the warm-up. */
    void prepare (int order);
    /** Clamped to 1..1000; the hop is recomputed and the accumulator restarts. */
    void setRowsPerSecond (int rows);
    /** A rate the view accepted: engines, reassigners, hop (accumulator kept) and range. */
    void setSampleRate (double rate);
    /** 1, 2 and 3 stay, anything else is 0; returns true when it changed. */
    bool setChannelMode (int mode);
    void setFollowNyquist (bool follow);
    /** The column axis for the current rate, FFT size and limits. */
    void updateFrequencyRange() noexcept;

    /** The frame's new samples: how many rows this tick writes (0 during the warm-up or before a
        whole hop has gathered, at most maxRowsPerTick). */
    int takeRowsDue (int count) noexcept;

    /** One row for a source from its history rings into its columns; with no columns nothing
        happens. Rings of another length than the FFT size give a row at the floor. */
    void analyseFrame (Source& source, const std::vector<float>& history0, const std::vector<float>& history1,
                       int writePosition, int columnCount);

    int getFftOrder() const noexcept { return fftOrder; }
    int getFftSize() const noexcept { return fftSize; }
    int getNumBins() const noexcept { return numBins; }
    int getRowsPerSecond() const noexcept { return rowsPerSecond; }
    int getHopSize() const noexcept { return hopSize; }
    int getHopAccumulator() const noexcept { return hopAccumulator; }
    int getWarmUpRemaining() const noexcept { return warmUpRemaining; }
    int getChannelMode() const noexcept { return channelMode; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool getFollowNyquist() const noexcept { return followNyquist; }
    const FrequencyAxis& getAxis() const noexcept { return axis; }

    /** Rows from the reassigner instead of the plain spectrum (except in "TRN"). */
    bool reassignEnabled = true;
    float configuredMinHz = 20.0f;
    float configuredMaxHz = 20000.0f;

    Source main, ghost;

private:
    void updateHopSize() noexcept;
    template <typename Action>
    void forEachSource (Action&& action) { action (main); action (ghost); }

    int fftOrder = 12;
    int fftSize = 4096;
    int numBins = 2049;
    int rowsPerSecond = 120;
    int hopSize = 368;
    int hopAccumulator = 0;
    int warmUpRemaining = 4096;
    int channelMode = 0;
    bool followNyquist = true;
    double sampleRate = 44100.0;
    FrequencyAxis axis;
};

/** Samples per row: the rate over the rows per second, rounded, at least 1 and at most fftSize. */
int computeWaterfallHop (double sampleRate, int rowsPerSecond, int fftSize) noexcept;

/** The column axis: from the higher of minHz and one bin width up to half the rate (following
    Nyquist) or maxHz, at most 400 kHz; -100 to 0 dB, logarithmic. */
FrequencyAxis computeWaterfallAxis (float minHz, float maxHz, bool followNyquist, double sampleRate, int fftSize) noexcept;

/** A dB spectrum per bin read at each column's frequency, interpolated linearly in dB between
    the two nearest bins. */
void mapSpectrumToColumns (const std::vector<float>& spectrum, const FrequencyAxis& axis, float binHz,
                           int columnCount, std::vector<float>& columns);
