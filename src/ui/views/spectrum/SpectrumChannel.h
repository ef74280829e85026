#pragma once

#include <algorithm>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "dsp/FftEngine.h"
#include "dsp/SampleFifo.h"
#include "ui/views/spectrum/SpectrumCurveBuilder.h"

/** One analysed signal of the spectrum analyser (the live one or the ghost), without any GUI: the
    hop walk over its history, an FftEngine of its own, the newest frames, the curves as shown
    gliding towards them, their paths and the peak hold.

    Each signal has its own engine: the "TRN" split averages over frames, and one average over
    both signals would show the reference's tones in the live curves. Message thread only; the
    history it reads belongs to a SampleFifo whose producer side the audio thread feeds. */
class SpectrumChannel
{
public:
    /** The two analysed channels of the signal with their curves and peak hold. */
    struct CurveSet
    {
        std::vector<float> primarySpectrum, secondarySpectrum;  // newest frames, dB per bin
        std::vector<float> primaryDisplay, secondaryDisplay;    // the curves as drawn
        std::vector<float> primaryPeak, secondaryPeak;          // infinite peak hold
        std::vector<float> primaryDrawn, secondaryDrawn;        // the levels the paths were built from
        juce::Path primaryPath, secondaryPath, primaryPeakPath, secondaryPeakPath;
        int hopCounter = 0;
        // Samples in the history since it last started afresh (zeros, or a join after dropped
        // samples), up to the FFT size: a frame is analysed only once its whole window holds
        // them, so no window carries the step of that start.
        int windowFill = 0;
        bool snapOnNextFrame = true;

        void reset (int numBins, float floorDb);
        void clearPaths();
        /** Raises the held peaks to the newest frames; true when any value rose. */
        bool updatePeaks (int count);
        void noteSamples (int count, int fftSize) noexcept { windowFill = std::min (fftSize, windowFill + count); }
    };

    /** Where the curves are drawn: the builder's geometry over the whole plot height, and
        whether the plot is split into a primary (top) and a secondary (bottom) half. */
    struct Layout
    {
        SpectrumCurveBuilder::Geometry geometry;
        bool split = false;
        /** A level change smaller than this would not show: the paths are kept. */
        float visibleStepDb = 0.0f;
    };

    explicit SpectrumChannel (SampleFifo& source) noexcept : history (source) {}

    /** Sizes the engine and the frame windows for 2^order points, sets the engine's rate, and
        starts the hop walk, the window fill and the curves afresh at the floor. */
    void prepare (int order, float floorDb, double sampleRate);

    /** Prepares the engine again when its floor differs (the TRN average restarts). */
    void setFloor (float floorDb, double sampleRate);

    /** Runs the engine every hop over the count samples the history has just received; the
        number of frames analysed. */
    int analyse (int count, int hopSize);

    /** Counts samples that reached the history without being analysed. */
    void noteSamples (int count) noexcept { curves.noteSamples (count, fftSize); }
    /** The history starts afresh (a join or zeros): no window may reach back across it. */
    void restartHistory() noexcept { curves.windowFill = 0; }
    void restartHop() noexcept { curves.hopCounter = 0; }

    /** Moves the display towards the newest frames by the share glide, or snaps it when a new
        frame is the first since a reset, and rebuilds the two curve paths when the display
        moved visibly away from what they were built from (or when forced or snapped). False
        when the paths were kept. A snap skips the glide when skipGlideOnSnap is set. */
    bool glideAndBuild (SpectrumCurveBuilder& builder, const Layout& layout, float glide,
                        bool newFrame, bool force, bool skipGlideOnSnap);

    /** Raises the peak hold to the newest frames; true when any value rose. */
    bool updatePeaks() { return curves.updatePeaks (numBins); }
    void rebuildPeakPaths (SpectrumCurveBuilder& builder, const Layout& layout);

    /** Every vector at the floor and the next frame snaps; clearPaths empties the paths too. */
    void reset (float floorDb) { curves.reset (numBins, floorDb); }
    void clearPaths() { curves.clearPaths(); }
    /** The display jumps to the newest frames. */
    void showNewestFrames();

    FftEngine& getEngine() noexcept { return engine; }
    const FftEngine& getEngine() const noexcept { return engine; }
    const CurveSet& getCurves() const noexcept { return curves; }
    /** Frames analysed since construction. */
    juce::int64 getFramesAnalysed() const noexcept { return framesAnalysed; }

private:
    void copyWindow (int start);
    static void buildPair (SpectrumCurveBuilder& builder, const Layout& layout,
                           juce::Path& primaryOut, const std::vector<float>& primaryLevels,
                           juce::Path& secondaryOut, const std::vector<float>& secondaryLevels, bool closed);

    SampleFifo& history;
    FftEngine engine;
    CurveSet curves;
    int fftSize = 0;
    int numBins = 0;
    std::vector<float> frameWindow0, frameWindow1;  // one contiguous window per frame
    juce::int64 framesAnalysed = 0;

    JUCE_DECLARE_NON_COPYABLE (SpectrumChannel)
};
