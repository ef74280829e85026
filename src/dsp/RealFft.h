#pragma once

#include <memory>

#include <juce_dsp/juce_dsp.h>

/** The spectrum of a real frame that allocates nothing per transform, on whichever FFT back end
    the build uses.

    Neither of JUCE's paths does that by itself: its built-in FFT turns real input into a full
    complex transform whose scratch it takes from the heap from 32768 points, and its FFTW path
    runs an in-place real transform for which FFTW allocates a buffer on every call. This class
    holds the work buffers and, with FFTW, runs the process-wide plan of its size (FftwPlans):
    the estimate plan until the planner thread has measured the size.

    One instance per thread; construct and destroy on any thread but the audio thread. */
class RealFft
{
public:
    /** order 1..16 (clamped): 2 to 65536 points. */
    explicit RealFft (int order);
    ~RealFft();

    int getSize() const noexcept { return size; }

    /** The transform's input: getSize() real samples, written by the caller. */
    float* getInput() noexcept;

    /** Transforms the input into the spectrum; the input may be overwritten. */
    void transform() noexcept;

    /** Bins 0..size/2 of the last transform as interleaved real and imaginary parts. */
    const float* getSpectrum() const noexcept;

    /** data holds 2 x size floats: size real samples in; out, the magnitudes of bins
        0..size/2, followed by zeros. */
    void performFrequencyOnlyForwardTransform (float* data) noexcept;

    /** The squared magnitudes of bins 0..size/2 of size real samples; input and power may not
        overlap. Cheaper than the magnitudes: no square root. */
    void performPowerSpectrum (const float* input, float* power) noexcept;

    /** "FFTW" or "JUCE", for benchmark reports. */
    static const char* getBackEndName() noexcept;

private:
    struct Impl;
    int size;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (RealFft)
};
