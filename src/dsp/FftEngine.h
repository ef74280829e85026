#pragma once

#include <memory>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/ChannelMode.h"
#include "dsp/ISmoothingStrategy.h"
#include "dsp/RealFft.h"
#include "dsp/RealFftPair.h"

/** The fractional-octave smoothing of the spectra. The numbers are the stored "smoothingMode"
    values; a mode holding any other number keeps the strategy that was in use. */
enum class SmoothingMode : int
{
    none = 0,
    thirdOctave = 1,
    sixthOctave = 2,
    twelfthOctave = 3
};

/** Turns the newest N samples of a view's two history rings into two dB spectra: the primary
    and secondary signal of the channel mode, through a periodic 4-term Blackman-Harris window,
    a magnitude FFT, an optional tilt about 1 kHz, the tonal/transient split of "TRN", a
    calibrated dB scale with a floor, a rise-at-once / decay-slowly average and a
    fractional-octave smoothing strategy.

    Message thread only. process allocates nothing: every buffer is sized by prepare. */
class FftEngine
{
public:
    FftEngine();
    ~FftEngine();

    /** Sizes everything for 2^order points (order clamped to 1..16) and restarts the TRN average. */
    void prepare (int order, float floorDb);

    /** 0 none; 1, 2, 3 one-third, one-sixth, one-twelfth octave. The mode is stored either way;
        any other value keeps the current strategy. The strategy is then prepared again. */
    void setSmoothing (int mode);

    /** Stores the rate (non-positive or non-finite values are ignored), prepares the strategy
        again and recomputes the slope weights. */
    void setSampleRate (double fs);

    /** Call after writing slopeDbPerOctave. */
    void updateSlopeWeights();

    /** Analyses the N samples of both rings that end just before startIndex, cyclically.
        Both rings must hold exactly N samples (otherwise nothing happens). The two outputs carry
        the previous frame in (the average works on them) and the new smoothed spectra out; they
        are resized to getNumBins() first when their size differs. */
    void process (const std::vector<float>& ring0, const std::vector<float>& ring1, int startIndex,
                  std::vector<float>& primaryDb, std::vector<float>& secondaryDb);

    int getOrder() const noexcept { return order; }
    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return numBins; }
    float getFloorDb() const noexcept { return floorDb; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getSmoothingMode() const noexcept { return smoothingMode; }
    const ISmoothingStrategy& getSmoothing() const noexcept { return *smoothing; }
    const ISmoothingStrategy::BandWindows& getBandWindows() const noexcept { return smoothing->getBandWindows(); }
    const std::vector<float>& getWindow() const noexcept { return window; }
    const std::vector<float>& getSlopeWeights() const noexcept { return slopeWeights; }

    /** Written directly by the owner (message thread). */
    ChannelMode channelMode = ChannelMode::midSide;
    /** Written directly by the owner: the share of the previous frame kept by a fall, 0..1. */
    float decay = 0.95f;
    /** Written directly by the owner, then updateSlopeWeights: tilt about 1 kHz, -9..+9. */
    float slopeDbPerOctave = 0.0f;

private:
    void windowFrame (const std::vector<float>& ring0, const std::vector<float>& ring1, int startIndex) noexcept;
    void transformFrames() noexcept;
    void splitTonalAndTransient() noexcept;
    void smoothSpectra (std::vector<float>& primaryDb, std::vector<float>& secondaryDb);
    /** The new frame's levels averaged into output: a rise beyond the instant-rise step shows
        at once, anything else decays. From magnitudes, or from a transform's spectrum as powers
        with the tilt as offsets. */
    void magnitudesToDecibels (const float* magnitudes, std::vector<float>& output) const noexcept;
    void spectrumToDecibels (const RealFft& transform, std::vector<float>& output) const noexcept;
    void powersToDecibels (const float* powers, std::vector<float>& output) const noexcept;

    int order = 13;
    int size = 8192;
    int numBins = 4097;
    // The mid alone goes through a real transform; two signals share one complex transform, each
    // windowed straight into its half of the input.
    std::unique_ptr<RealFft> midFft;
    std::unique_ptr<RealFftPair> pairFft;
    std::vector<float> primaryPowers, secondaryPowers;
    std::vector<float> window, halfWindow;
    std::vector<float> transientMagnitudes, tonalMagnitudes;
    std::vector<float> smoothedScratch;
    std::unique_ptr<ISmoothingStrategy> smoothing;
    std::vector<float> slopeWeights;  // the tilt as gains
    std::vector<float> slopeDb;       // and as dB offsets
    std::vector<float> tonalAverage;
    int smoothingMode = 0;
    float floorDb = -90.0f;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE (FftEngine)
};
