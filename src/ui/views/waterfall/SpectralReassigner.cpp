#include "ui/views/waterfall/SpectralReassigner.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2 / 0.35875, the inverse of half the window's coherent gain: a full-scale sine on a bin centre
// then reads 0 dB, as in the plain spectrum, so both kinds of row share one colour range.
constexpr float fullScaleSineFactor = 5.5749f;
// Only bins this far above the floor are placed: below it the reassigned frequency of leakage and
// noise scatters at random and would sprinkle the row with dots.
constexpr float gateAboveFloorDb = 12.0f;
// Bins at or below this power keep their bin frequency: the ratio would divide by nothing.
constexpr float minimumPower = 1e-20f;
} // namespace

SpectralReassigner::SpectralReassigner() = default;
SpectralReassigner::~SpectralReassigner() = default;

void SpectralReassigner::prepare (int order, double newSampleRate, float newFloorDb)
{
    fftOrder = juce::jlimit (1, 16, order);
    fftSize = 1 << fftOrder;
    numBins = fftSize / 2 + 1;
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;
    if (std::isfinite (newFloorDb))
        floorDb = newFloorDb;

    // Planned by the first row rather than here: a waterfall that is not shown yet (the one
    // built with the editor) then costs no planning before the window first shows.
    fft.reset();

    // Periodic four-term Blackman-Harris (denominator N) and its derivative per sample.
    window.resize ((size_t) fftSize);
    derivativeWindow.resize ((size_t) fftSize);
    const float step = 6.2831855f / (float) fftSize;
    for (int i = 0; i < fftSize; ++i)
    {
        const float a = (float) i * step;
        window[(size_t) i] = 0.35875f - 0.48829f * std::cos (a) + 0.14128f * std::cos (2.0f * a) - 0.01168f * std::cos (3.0f * a);
        derivativeWindow[(size_t) i] = (0.48829f * std::sin (a) - 0.28256f * std::sin (2.0f * a) + 0.03504f * std::sin (3.0f * a)) * step;
    }

    packedFrame.assign ((size_t) fftSize, {});
    packedSpectrum.assign ((size_t) fftSize, {});
    frame.assign ((size_t) fftSize, 0.0f);
    frequencies.assign ((size_t) numBins, 0.0f);
    magnitudes.assign ((size_t) numBins, 0.0f);
}

//==============================================================================
void SpectralReassigner::computeReassignment (const std::vector<float>& frameToAnalyse, std::vector<float>& frequenciesOut,
                                              std::vector<float>& magnitudesOut)
{
    frequenciesOut.resize ((size_t) numBins);
    magnitudesOut.resize ((size_t) numBins);
    if (fftSize == 0 || frameToAnalyse.size() < (size_t) fftSize)
    {
        std::fill (frequenciesOut.begin(), frequenciesOut.end(), 0.0f);
        std::fill (magnitudesOut.begin(), magnitudesOut.end(), 0.0f);
        return;
    }

    // Both windowed frames are real, so one complex transform carries the two: the windowed
    // frame as the real part, the derivative-windowed one as the imaginary part, separated again
    // by the symmetry of real spectra. The derivative window enters scaled up by N / 2 pi (its
    // derivative over the angle), so that both halves share one order of magnitude and the
    // rounding of the large one does not drown the small one.
    const float step = 6.2831855f / (float) fftSize;
    const float derivativeScale = 1.0f / step;
    for (int i = 0; i < fftSize; ++i)
    {
        const float x = frameToAnalyse[(size_t) i];
        packedFrame[(size_t) i] = { x * window[(size_t) i], x * derivativeWindow[(size_t) i] * derivativeScale };
    }

    if (fft == nullptr)
        fft = std::make_unique<juce::dsp::FFT> (fftOrder);
    fft->perform (packedFrame.data(), packedSpectrum.data(), false);

    const float binHz = (float) sampleRate / (float) fftSize;
    const int mask = fftSize - 1;

    for (int k = 0; k < numBins; ++k)
    {
        const Complex z = packedSpectrum[(size_t) k];
        const Complex mirror = std::conj (packedSpectrum[(size_t) ((fftSize - k) & mask)]);
        const Complex spectrum = 0.5f * (z + mirror);                       // X with the window
        const Complex derivative = Complex (0.0f, -0.5f) * (z - mirror);    // D, scaled by N / 2 pi

        const float a = spectrum.real(), b = spectrum.imag();
        const float c = derivative.real(), d = derivative.imag();
        const float power = a * a + b * b;

        float f = (float) k * binHz;
        // Im (D conj X) / |X|^2 is the distance from the bin centre in radians per sample; with
        // D scaled by N / 2 pi it comes out in bins.
        if (power > minimumPower)
            f -= (a * d - c * b) / power * binHz;

        frequenciesOut[(size_t) k] = f;
        magnitudesOut[(size_t) k] = std::hypot (a, b);
    }
}

//==============================================================================
void SpectralReassigner::buildFrame (const std::vector<float>& history0, const std::vector<float>& history1,
                                     int startIndex, int channelMode)
{
    const int mask = fftSize - 1;
    const int start = startIndex & mask;

    for (int i = 0; i < fftSize; ++i)
    {
        const auto n = (size_t) ((start + i) & mask);
        frame[(size_t) i] = channelMode == 1 ? history0[n] : (history0[n] + history1[n]) * 0.5f;
    }
}

void SpectralReassigner::placeBins (int columnCount, const FrequencyAxis& axis)
{
    const float gateDb = floorDb + gateAboveFloorDb;
    const float g = gateDb > -100.0f ? std::pow (10.0f, gateDb * 0.05f) : 0.0f;
    const float gate = (float) fftSize * g / fullScaleSineFactor;

    columnPeaks.assign ((size_t) columnCount, 0.0f);

    // The DC bin is never placed; several bins in one column do not add up, the largest wins.
    for (int k = 1; k < numBins; ++k)
    {
        const float magnitude = magnitudes[(size_t) k];
        const float f = frequencies[(size_t) k];

        // Written as "not inside" so that NaN is dropped too.
        if (! (std::isfinite (magnitude) && magnitude >= gate) || ! (f >= axis.minHz && f <= axis.maxHz))
            continue;

        const float x = frequencyToX (axis, f, (float) columnCount);
        if (! std::isfinite (x))
            continue;

        const long column = std::lround (x);
        if (column >= 0 && column < columnCount && magnitude > columnPeaks[(size_t) column])
            columnPeaks[(size_t) column] = magnitude;
    }
}

void SpectralReassigner::process (const std::vector<float>& history0, const std::vector<float>& history1, int startIndex,
                                  int channelMode, int columnCount, const FrequencyAxis& axis, std::vector<float>& columns)
{
    columns.assign ((size_t) std::max (0, columnCount), floorDb);
    if (columnCount <= 0 || fftSize <= 0)
        return;

    if (history0.size() != (size_t) fftSize || history1.size() != (size_t) fftSize)
        return;

    buildFrame (history0, history1, startIndex, channelMode);
    computeReassignment (frame, frequencies, magnitudes);
    placeBins (columnCount, axis);

    const float scale = fullScaleSineFactor / (float) fftSize;
    for (int j = 0; j < columnCount; ++j)
    {
        const float peak = columnPeaks[(size_t) j];
        if (peak > 0.0f)
            columns[(size_t) j] = std::max (20.0f * std::log10 (peak * scale), floorDb);
    }
}
