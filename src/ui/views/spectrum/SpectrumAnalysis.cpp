// The analyser's analysis: the hop walk over the live and ghost histories, the glide of the shown
// curves towards the newest frames, the bucketed curve paths, the peak hold, the low-frequency
// level, and the FFT-size, sample-rate and reset handling.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

//==============================================================================
void SpectrumAnalyzer::CurveSet::reset (int bins, float floorDb)
{
    for (auto* v : { &primarySpectrum, &secondarySpectrum, &primaryDisplay, &secondaryDisplay, &primaryPeak, &secondaryPeak })
        v->assign ((size_t) bins, floorDb);

    snapOnNextFrame = true;
}

void SpectrumAnalyzer::CurveSet::clearPaths()
{
    for (auto* p : { &primaryPath, &secondaryPath, &primaryPeakPath, &secondaryPeakPath })
        p->clear();
}

bool SpectrumAnalyzer::CurveSet::updatePeaks (int count)
{
    const int n = std::min ({ count, (int) primaryPeak.size(), (int) secondaryPeak.size(),
                              (int) primarySpectrum.size(), (int) secondarySpectrum.size() });
    bool raised = false;

    for (int i = 0; i < n; ++i)
    {
        if (primarySpectrum[(size_t) i] > primaryPeak[(size_t) i])
        {
            primaryPeak[(size_t) i] = primarySpectrum[(size_t) i];
            raised = true;
        }
        if (secondarySpectrum[(size_t) i] > secondaryPeak[(size_t) i])
        {
            secondaryPeak[(size_t) i] = secondarySpectrum[(size_t) i];
            raised = true;
        }
    }

    return raised;
}

//==============================================================================
void SpectrumAnalyzer::processNewSamples (int n)
{
    if (frozen || ! isVisible())
    {
        // The live samples went into the history all the same; the ghost's dropped stretch
        // leaves a join in its history that no later window may straddle.
        live.noteSamples (n, fftSize);
        if (ghostFifo.getNumReady() > 0)
            ghost.windowFill = 0;
        ghostFifo.discardPending();
        return;
    }

    if (n == 0)
        return;

    if (samplesToSkip > 0)
    {
        samplesToSkip -= n;
        if (samplesToSkip > 0)
        {
            live.noteSamples (n, fftSize);
            return;
        }
    }

    const bool newFrame = analyseHistory (fifo, live, n) > 0;

    const int m = ghostFifo.drainToHistory();
    const bool ghostFrame = m > 0 && analyseHistory (ghostFifo, ghost, m) > 0;

    const float w = plotArea.getWidth();
    const float h = plotArea.getHeight();

    if (w > 0.0f && h > 0.0f)
    {
        bool changed = updateDisplayCurves (w, h, newFrame, false);
        if (ghostShown)
            changed |= updateGhostCurves (w, h, ghostFrame, false);
        if (changed)
            curveLayerDirty = true;
    }
}

int SpectrumAnalyzer::analyseHistory (const SampleFifo& source, CurveSet& set, int count)
{
    const int historySize = source.getHistorySize();
    if (count <= 0 || historySize < fftSize)
        return 0;

    const auto& ring0 = source.getHistory (0);
    const auto& ring1 = source.getHistory (1);

    // The history holds the whole tick plus one window before it, so the window of every frame
    // is still intact when the walk reaches it, not only the last one's. The window is copied
    // out contiguously, which is the ring layout the engine reads.
    const int firstNew = source.getHistoryWritePos() - count;
    int last = -1;        // index within this tick of the last sample counted
    int remaining = count;
    int frames = 0;

    while (set.hopCounter + remaining >= hopSize)
    {
        const int step = juce::jmax (1, hopSize - set.hopCounter);
        last += step;
        remaining -= step;
        set.hopCounter = 0;

        if (set.windowFill + last + 1 < fftSize)
            continue;  // the window still reaches back before the history's fresh start

        const int start = (((firstNew + last + 1 - fftSize) % historySize) + historySize) % historySize;
        const int head = juce::jmin (fftSize, historySize - start);
        std::copy_n (ring0.begin() + start, head, frameWindow0.begin());
        std::copy_n (ring1.begin() + start, head, frameWindow1.begin());
        std::copy_n (ring0.begin(), fftSize - head, frameWindow0.begin() + head);
        std::copy_n (ring1.begin(), fftSize - head, frameWindow1.begin() + head);

        auto& engine = &set == &ghost ? ghostEngine : fftEngine;
        engine.process (frameWindow0, frameWindow1, 0, set.primarySpectrum, set.secondarySpectrum);
        ++frames;
    }

    set.hopCounter += remaining;
    set.noteSamples (count, fftSize);

    if (&set == &live)
        framesAnalysed += frames;

    return frames;
}

float SpectrumAnalyzer::glideFactor() const noexcept
{
    if (! interpolation)
        return 1.0f;

    // The share of one hop that arrives during one 60 Hz display frame.
    const double perDisplayFrame = sampleRate > 0.0 ? sampleRate / 60.0 : (double) hopSize;
    return (float) juce::jlimit (0.0, 1.0, perDisplayFrame / (double) hopSize);
}

bool SpectrumAnalyzer::glideAndBuild (CurveSet& set, float w, float h, bool newFrame, bool force, bool skipGlideOnSnap)
{
    bool snapped = false;
    if (newFrame && set.snapOnNextFrame)
    {
        set.primaryDisplay = set.primarySpectrum;
        set.secondaryDisplay = set.secondarySpectrum;
        set.snapOnNextFrame = false;
        snapped = true;
    }

    float largestStep = 0.0f;

    if (! (snapped && skipGlideOnSnap))
    {
        const float g = glideFactor();
        const int n = std::min ({ numBins, (int) set.primaryDisplay.size(), (int) set.primarySpectrum.size(),
                                  (int) set.secondaryDisplay.size(), (int) set.secondarySpectrum.size() });

        for (int i = 0; i < n; ++i)
        {
            const float stepPrimary = (set.primarySpectrum[(size_t) i] - set.primaryDisplay[(size_t) i]) * g;
            const float stepSecondary = (set.secondarySpectrum[(size_t) i] - set.secondaryDisplay[(size_t) i]) * g;
            set.primaryDisplay[(size_t) i] += stepPrimary;
            set.secondaryDisplay[(size_t) i] += stepSecondary;
            largestStep = juce::jmax (largestStep, std::abs (stepPrimary), std::abs (stepSecondary));
        }
    }

    if (! newFrame && ! force && ! snapped && largestStep < 0.001f)
        return false;

    const float bandHeight = splitSpectrum ? h * 0.5f : h;
    buildCurvePath (set.primaryPath, set.primaryDisplay, w, bandHeight, true, 0.0f);
    buildCurvePath (set.secondaryPath, set.secondaryDisplay, w, bandHeight, true, splitSpectrum ? h * 0.5f : 0.0f);
    return true;
}

bool SpectrumAnalyzer::updateDisplayCurves (float w, float h, bool newFrame, bool force)
{
    if (! glideAndBuild (live, w, h, newFrame, force, false))
        return false;

    if (newFrame)
    {
        updateLowFrequencyLevel();
        if (peakHold && live.updatePeaks (numBins))
            rebuildPeakPaths (live, w, h);
    }

    return true;
}

bool SpectrumAnalyzer::updateGhostCurves (float w, float h, bool newFrame, bool force)
{
    if (! glideAndBuild (ghost, w, h, newFrame, force, true))
        return false;

    if (newFrame && peakHold && ghost.updatePeaks (numBins))
        rebuildPeakPaths (ghost, w, h);

    return true;
}

void SpectrumAnalyzer::updateLowFrequencyLevel()
{
    const auto& spectrum = live.primarySpectrum;
    if (spectrum.empty())
        return;

    const double binWidth = sampleRate > 0.0 ? sampleRate / fftSize : 1.0;
    const int k = (int) std::ceil (20.0 / binWidth);
    const int last = k >= 1 ? juce::jmin (k, (int) spectrum.size() - 1) : 1;

    float peak = -20.0f;
    for (int i = 0; i <= last && i < (int) spectrum.size(); ++i)
        peak = juce::jmax (peak, spectrum[(size_t) i]);

    const float v = juce::jlimit (0.0f, 1.0f, (peak + 20.0f) / 19.0f);
    // Fast attack, slow release: the glow breathes with the bass.
    lowFrequencyLevel += (v - lowFrequencyLevel) * (v > lowFrequencyLevel ? 0.6f : 0.05f);
}

//==============================================================================
void SpectrumAnalyzer::buildCurvePath (juce::Path& out, const std::vector<float>& levels, float width, float height,
                                       bool closed, float yOffset)
{
    SpectrumCurveBuilder::Geometry geometry;
    geometry.binX = &binX;
    geometry.numBins = numBins;
    geometry.width = width;
    geometry.height = height;
    geometry.yOffset = yOffset;
    geometry.minDb = axis.minDb;
    geometry.maxDb = axis.maxDb;
    geometry.simplify = curveSimplify;
    curveBuilder.build (out, levels, geometry, closed);
}

void SpectrumAnalyzer::rebuildBinPositions()
{
    const double binWidth = sampleRate / fftSize;
    const float w = plotArea.getWidth();
    if (! (binWidth > 0.0) || ! (w > 0.0f))
        return;

    axis.minHz = requestedMinHz;
    axis.log2Span = std::log2 (axis.maxHz / axis.minHz);
    binX.assign ((size_t) numBins, 0.0f);

    // Bins below the minimum get negative positions and are clipped when drawn.
    for (int i = 1; i < numBins; ++i)
        binX[(size_t) i] = frequencyToX (axis, (float) (i * binWidth), w);
}

void SpectrumAnalyzer::rebuildCurvePaths()
{
    const float w = plotArea.getWidth();
    const float h = plotArea.getHeight();
    if (! (w > 0.0f && h > 0.0f))
        return;

    updateDisplayCurves (w, h, false, true);
    if (ghostShown)
        updateGhostCurves (w, h, false, true);

    if (peakHold)
    {
        rebuildPeakPaths (live, w, h);
        rebuildPeakPaths (ghost, w, h);
    }

    curveLayerDirty = true;
}

void SpectrumAnalyzer::rebuildPeakPaths (CurveSet& set, float w, float h)
{
    const float bandHeight = splitSpectrum ? h * 0.5f : h;
    buildCurvePath (set.primaryPeakPath, set.primaryPeak, w, bandHeight, false, 0.0f);
    buildCurvePath (set.secondaryPeakPath, set.secondaryPeak, w, bandHeight, false, splitSpectrum ? h * 0.5f : 0.0f);
}

//==============================================================================
void SpectrumAnalyzer::setFftOrder (int order)
{
    // A damaged settings file must not take the rings beyond the size they were built with.
    fftOrder = juce::jlimit (8, 16, order);
    fftSize = 1 << fftOrder;
    fifoCapacity = juce::jmax (2 * fftSize, 16384);
    numBins = fftSize / 2 + 1;
    hopSize = juce::jmax (1, fftSize / overlapFactor);

    configureEngines ([this] (FftEngine& engine)
    {
        engine.prepare (fftOrder, axis.minDb);
        engine.setSampleRate (sampleRate);
    });
    frameWindow0.assign ((size_t) fftSize, 0.0f);
    frameWindow1.assign ((size_t) fftSize, 0.0f);

    setHistorySize (historyLength());
    live.hopCounter = 0;
    live.windowFill = 0;
    samplesToSkip = fftSize;
    live.reset (numBins, axis.minDb);

    ghostFifo.setHistorySize (historyLength());
    ghost.hopCounter = 0;
    ghost.windowFill = 0;
    ghost.reset (numBins, axis.minDb);

    resetFifos();

    if (plotArea.getWidth() > 0.0f)
    {
        rebuildBinPositions();
        rebuildGridImage();
    }

    markDirtyAndRepaint();
}

void SpectrumAnalyzer::resetFifos()
{
    if (sinkLock != nullptr)
    {
        // The audio thread makes one try of this lock per delivery and skips the block while
        // it is held, so no push can overlap the reset.
        const juce::SpinLock::ScopedLockType lock (*sinkLock);
        fifo.reset (fifoCapacity);
        ghostFifo.reset (fifoCapacity);
        return;
    }

    fifo.reset (fifoCapacity);
    ghostFifo.reset (fifoCapacity);
}

void SpectrumAnalyzer::setEngineFloor()
{
    configureEngines ([this] (FftEngine& engine)
    {
        if (engine.getFloorDb() != axis.minDb)
        {
            engine.prepare (fftOrder, axis.minDb);
            engine.setSampleRate (sampleRate);
        }
    });
}

void SpectrumAnalyzer::sampleRateChanged()
{
    configureEngines ([this] (FftEngine& engine) { engine.setSampleRate (sampleRate); });

    if (followNyquist)
    {
        updateFrequencyRange();
    }
    else if (plotArea.getWidth() > 0.0f)
    {
        rebuildBinPositions();
        rebuildGridImage();
    }

    curveLayerDirty = true;
}

void SpectrumAnalyzer::resetAnalysis()
{
    live.reset (numBins, axis.minDb);
    live.clearPaths();
    setEngineFloor();

    ghostFifo.setHistorySize (historyLength());
    ghost.windowFill = 0;
    ghost.reset (numBins, axis.minDb);
    ghost.clearPaths();

    markDirtyAndRepaint();
}
