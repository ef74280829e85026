/*
 * Turns a stereo history into one smoothed correlation figure per octave band. Each update windows
 * both rings into one complex buffer, transforms it once, separates the channels' spectra bin by
 * bin and sums their cross and own energies over each band. The constructor must have filled the
 * window and its power, since the silence threshold is scaled by that power.
 */
#include "ui/views/meters/OctaveCorrelation.h"

#include <cmath>

#include "ui/views/meters/PhaseCorrelation.h"

const std::array<const char*, OctaveCorrelation::numBands> OctaveCorrelation::bandLabels {
    "31", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"
};

OctaveCorrelation::OctaveCorrelation()
    : window ((size_t) fftSize), joint ((size_t) fftSize), spectrum ((size_t) fftSize)
{
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) fftSize,
                                                              juce::dsp::WindowingFunction<float>::hann, true);
    for (const float w : window)
        windowPower += (double) w * (double) w;
}

OctaveCorrelation::BinRange OctaveCorrelation::bandBins (int band, double sampleRate) noexcept
{
    const float binHz = (float) sampleRate / (float) fftSize;
    const float fc = bandCentres[(size_t) juce::jlimit (0, numBands - 1, band)];
    // Bin 0 (DC) is left out and the top stops at Nyquist. At 48 kHz a bin is 5.86 Hz wide, so the
    // 1 kHz band covers bins 121 to 241. At 16 kHz the top band would start at bin 5793, above
    // 4096, and lo > hi marks it empty.
    return { juce::jmax (1, juce::roundToInt (fc * 0.70710677f / binHz)),
             juce::jmin (fftSize / 2, juce::roundToInt (fc * 1.4142135f / binHz)) };
}

float OctaveCorrelation::timeConstant (int band) noexcept
{
    return juce::jlimit (0.05f, 0.3f, 6.0f / bandCentres[(size_t) juce::jlimit (0, numBands - 1, band)]);
}

void OctaveCorrelation::loadWindowed (const StereoHistory& history) noexcept
{
    for (int i = 0; i < fftSize; ++i)
    {
        // Oldest sample first, so that the window tapers the two ends in time. The mask replaces a
        // modulo because fftSize is a power of two.
        const int k = (history.writePos + i) & (fftSize - 1);
        const float l = history.left[k], r = history.right[k];
        // A broken sample counts as silence here, so that it cannot spread over every bin.
        const bool usable = isUsableSample (l, r);
        const float w = usable ? window[(size_t) i] : 0.0f;
        joint[(size_t) i] = { usable ? w * l : 0.0f, usable ? w * r : 0.0f };
    }
}

std::pair<std::complex<float>, std::complex<float>> OctaveCorrelation::spectraAt (int k) const noexcept
{
    // With z = l + i r: L[k] = (Z[k] + conj Z[N-k]) / 2 and R[k] = (Z[k] - conj Z[N-k]) / 2i.
    const auto z = spectrum[(size_t) k];
    // The mask maps N - 0 back to bin 0, which is its own mirror.
    const auto zMirror = std::conj (spectrum[(size_t) ((fftSize - k) & (fftSize - 1))]);
    const auto left = (z + zMirror) * 0.5f;
    const auto d = (z - zMirror) * 0.5f;
    return { left, { d.imag(), -d.real() } };
}

float OctaveCorrelation::bandCorrelation (BinRange bins) const noexcept
{
    if (bins.lo > bins.hi)
        return 0.0f;

    double el = 0.0, er = 0.0, x = 0.0;
    for (int k = bins.lo; k <= bins.hi; ++k)
    {
        const auto [l, r] = spectraAt (k);
        const double reL = l.real(), imL = l.imag(), reR = r.real(), imR = r.imag();
        el += reL * reL + imL * imL;
        er += reR * reR + imR * imR;
        x += reL * reR + imL * imR;  // real part of L times the conjugate of R
    }

    // Scales a band's energy to roughly its mean square; the 2 stands for the mirrored bins that
    // are not summed.
    const double norm = 2.0 / (windowPower * (double) fftSize);
    // Silence and empty bands read 0, not +-1.
    constexpr double threshold = (double) 1e-9f;
    // Negated so that a NaN energy also reads 0.
    if (! (el * norm > threshold && er * norm > threshold))
        return 0.0f;

    const double c = x / std::sqrt (el * er);
    return std::isfinite (c) ? (float) juce::jlimit (-1.0, 1.0, c) : 0.0f;
}

void OctaveCorrelation::update (const StereoHistory& history, double sampleRate, float dt) noexcept
{
    if (history.size != fftSize)
        return;

    if (! fft.has_value())
        fft.emplace (fftOrder);

    loadWindowed (history);
    fft->perform (joint.data(), spectrum.data(), false);

    for (int b = 0; b < numBands; ++b)
    {
        const float c = bandCorrelation (bandBins (b, sampleRate));
        const float a = 1.0f - std::exp (-std::max (dt, 0.0f) / timeConstant (b));
        values[(size_t) b] = smoothTowards (values[(size_t) b], c, a);
    }
}
