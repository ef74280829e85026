#pragma once

#include <complex>
#include <memory>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "ui/views/FrequencyAxis.h"

/** Turns the newest block of a view's history into one waterfall row with sharper tones than a
    plain magnitude spectrum: every bin's energy is moved to the column of its instantaneous
    frequency, found from the spectrum taken with the window's derivative.

    A plain record owned by value; message thread only. process allocates nothing once prepared
    and past its first row (which plans the transform), except when the column count grows. */
class SpectralReassigner
{
public:
    SpectralReassigner();
    ~SpectralReassigner();

    /** Sizes everything for 2^order points (order clamped to 1..16). */
    void prepare (int order, double sampleRate, float floorDb);

    /** Fills columns with columnCount levels in dB from the fftSize samples of both rings read
        from startIndex onward (oldest first). Channel mode 1 analyses the left ring, every other
        mode the mid. Rings of another length than fftSize give a row at the floor. */
    void process (const std::vector<float>& history0, const std::vector<float>& history1, int startIndex,
                  int channelMode, int columnCount, const FrequencyAxis& axis, std::vector<float>& columns);

    /** Per bin: the magnitude (unnormalised) and the reassigned frequency in Hz of the frame. */
    void computeReassignment (const std::vector<float>& frameToAnalyse, std::vector<float>& frequenciesOut,
                              std::vector<float>& magnitudesOut);

    int getFftOrder() const noexcept { return fftOrder; }
    int getFftSize() const noexcept { return fftSize; }
    int getNumBins() const noexcept { return numBins; }
    float getFloorDb() const noexcept { return floorDb; }
    const std::vector<float>& getWindow() const noexcept { return window; }
    const std::vector<float>& getDerivativeWindow() const noexcept { return derivativeWindow; }

    /** Written directly by the owner when only the rate changes: the windows do not depend on it. */
    double sampleRate = 48000.0;

private:
    using Complex = std::complex<float>;

    void buildFrame (const std::vector<float>& history0, const std::vector<float>& history1, int startIndex, int channelMode);
    void placeBins (int columnCount, const FrequencyAxis& axis);

    int fftOrder = 0;
    int fftSize = 0;
    int numBins = 0;
    float floorDb = -100.0f;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    std::vector<float> derivativeWindow;
    std::vector<Complex> packedFrame;
    std::vector<Complex> packedSpectrum;
    std::vector<float> frame;
    std::vector<float> frequencies;
    std::vector<float> magnitudes;
    std::vector<float> columnPeaks;

    JUCE_DECLARE_NON_COPYABLE (SpectralReassigner)
};
