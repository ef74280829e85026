#pragma once

#include <memory>

#include <juce_dsp/juce_dsp.h>

#include "dsp/RealFft.h"

/** The spectra of two real frames of one size from a single complex transform, which costs about
    two thirds of two real ones: the frames go in as the real and imaginary parts, and each
    frame's spectrum is the conjugate-symmetric or the antisymmetric part of the result. Like
    RealFft it allocates nothing per transform and, with FFTW, runs the process-wide plan of its
    size, the estimate plan until the planner thread has measured it.

    One instance per thread; construct and destroy on any thread but the audio thread. */
class RealFftPair
{
public:
    /** order 1..16 (clamped): 2 to 65536 points. */
    explicit RealFftPair (int order);
    ~RealFftPair();

    int getSize() const noexcept { return size; }

    /** The transform's input: getSize() pairs of floats, the first frame's sample then the
        second's, written by the caller. */
    float* getInput() noexcept;

    /** Transforms the input; the input may be overwritten. */
    void transform() noexcept;

    /** The squared magnitudes of bins 0..size/2 of each frame after the last transform. Neither
        output may overlap the other. */
    void getPowerSpectra (float* first, float* second) const noexcept;

    /** Bins 0..size-1 of the last transform as interleaved real and imaginary parts. */
    const float* getSpectrum() const noexcept;

    /** "FFTW" or "JUCE", for test and benchmark reports. */
    static const char* getBackEndName() noexcept { return RealFft::getBackEndName(); }

private:
    struct Impl;
    int size;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (RealFftPair)
};
