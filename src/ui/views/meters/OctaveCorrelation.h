#pragma once

#include <array>
#include <complex>
#include <optional>
#include <utility>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "ui/views/meters/StereoHistory.h"

/** The phase correlation in ten octave bands (31.5 Hz .. 16 kHz), from the cross spectrum of the
    two channels over the whole 8192-sample history, each band smoothed with a time constant that
    is longer for the low bands. Owns its transform and buffers, so no update after the first
    allocates.

    Both channels go through one complex transform (left as the real part, right as the imaginary
    part) and are separated by the symmetry of real spectra: the same spectra as two real
    transforms, but out of place, because JUCE's in-place real transform on FFTW allocates a work
    buffer on every call (two allocations per tick, measured).

    Message thread. */
class OctaveCorrelation
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = 10;

    static constexpr std::array<float, numBands> bandCentres { 31.5f, 63.0f, 125.0f, 250.0f, 500.0f,
                                                               1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f };
    static const std::array<const char*, numBands> bandLabels;

    OctaveCorrelation();

    /** One tick of dt seconds over a history of exactly fftSize samples (any other size leaves the
        bands unchanged). */
    void update (const StereoHistory& history, double sampleRate, float dt) noexcept;

    const std::array<float, numBands>& getValues() const noexcept { return values; }

    /** First and last bin of a band (edges centre / sqrt 2 and centre x sqrt 2, both included). */
    struct BinRange
    {
        int lo, hi;
    };
    static BinRange bandBins (int band, double sampleRate) noexcept;

    /** The band's smoothing time constant: 6 / centre seconds, kept to 0.05 .. 0.3 s. */
    static float timeConstant (int band) noexcept;

private:
    void loadWindowed (const StereoHistory& history) noexcept;
    float bandCorrelation (BinRange bins) const noexcept;

    /** The two channels' spectra at bin k, from the joint transform. */
    std::pair<std::complex<float>, std::complex<float>> spectraAt (int k) const noexcept;

    // Planned on the first update rather than with the meter, so that planning is not part of
    // the editor's construction before the window first shows.
    std::optional<juce::dsp::FFT> fft;
    std::vector<float> window;
    std::vector<std::complex<float>> joint, spectrum;
    double windowPower = 0.0;
    std::array<float, numBands> values {};
};
