// The analyser's analysis steps: which channel analyses what each tick, the glide and paths of the
// shown curves, the peak hold, the low-frequency level, and the FFT-size, sample-rate and reset
// handling.

#include "ui/views/spectrum/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

void SpectrumAnalyzer::processNewSamples (int n)
{
    if (frozen || ! isVisible())
    {
        // The live samples went into the history all the same; the ghost's dropped stretch
        // leaves a join in its history that no later window may straddle.
        live.noteSamples (n);
        if (discardGhostFifo())
            ghost.restartHistory();
        silentSamples = 0;  // what came meanwhile is looked at once the view shows again
        return;
    }

    if (n == 0)
        return;

    noteSilence (n);
    if (isSettledInSilence() && (getGhostFifo() == nullptr || getGhostFifo()->getNumReady() == 0))
    {
        // More silence cannot move curves that rest at the floor: the samples only count towards
        // the window, and the first sound (or ghost signal) analyses again.
        live.noteSamples (n);
        return;
    }

    if (samplesToSkip > 0)
    {
        samplesToSkip -= n;
        if (samplesToSkip > 0)
        {
            live.noteSamples (n);
            return;
        }
    }

    const bool newFrame = live.analyse (n, hopSize) > 0;

    const int m = drainGhostFifo();
    const bool ghostFrame = m > 0 && ghost.analyse (m, hopSize) > 0;

    const float w = plotArea.getWidth();
    const float h = plotArea.getHeight();

    if (w > 0.0f && h > 0.0f)
    {
        bool changed = updateDisplayCurves (w, h, newFrame, false);
        if (ghostShown)
            changed |= updateGhostCurves (w, h, ghostFrame, false);
        if (changed)
        {
            curveLayerDirty = true;
            curvesMoved = true;
        }
    }
}

void SpectrumAnalyzer::noteSilence (int n) noexcept
{
    const int size = fifo.getHistorySize();
    n = std::min (n, size);
    const int end = fifo.getHistoryWritePos();
    bool silent = true;

    for (int channel = 0; channel < 2 && silent; ++channel)
    {
        const auto& ring = fifo.getHistory (channel);
        for (int i = 1; i <= n && silent; ++i)
            silent = ring[(size_t) ((end - i + size) % size)] == 0.0f;
    }

    silentSamples = silent ? std::min (silentSamples + n, fftSize) : 0;
}

bool SpectrumAnalyzer::isSettledInSilence() const noexcept
{
    if (silentSamples < fftSize || ghostShown || lowFrequencyLevel * glowFallPerFrame > glowVisibleStep)
        return false;

    const float w = plotArea.getWidth();
    const float h = plotArea.getHeight();
    const float step = curveLayout (w, h).visibleStepDb;
    const float floorDb = axis.minDb;
    // Within a tenth of a pixel of the floor: what the decay still has to go cannot show.
    const auto atFloor = [limit = floorDb + step] (const std::vector<float>& levels)
    {
        return std::all_of (levels.begin(), levels.end(), [limit] (float v) { return v <= limit; });
    };

    const auto& c = live.getCurves();
    return atFloor (c.primarySpectrum) && atFloor (c.secondarySpectrum)
        && atFloor (c.primaryDisplay) && atFloor (c.secondaryDisplay)
        && atFloor (c.primaryDrawn) && atFloor (c.secondaryDrawn);
}

bool SpectrumAnalyzer::analysisChangedPicture (int)
{
    // Samples arrive all the time from a running device; only curves that moved (or the glow or
    // the peak hold) change the picture. The overlays and settings repaint for themselves.
    return std::exchange (curvesMoved, false);
}

float SpectrumAnalyzer::glideFactor() const noexcept
{
    if (! interpolation)
        return 1.0f;

    // The share of one hop that arrives during one 60 Hz display frame.
    const double perDisplayFrame = sampleRate > 0.0 ? sampleRate / 60.0 : (double) hopSize;
    return (float) juce::jlimit (0.0, 1.0, perDisplayFrame / (double) hopSize);
}

SpectrumChannel::Layout SpectrumAnalyzer::curveLayout (float w, float h) const
{
    SpectrumChannel::Layout layout;
    layout.geometry.binX = &binX;
    layout.geometry.numBins = numBins;
    layout.geometry.width = w;
    layout.geometry.height = h;
    layout.geometry.minDb = axis.minDb;
    layout.geometry.maxDb = axis.maxDb;
    layout.geometry.simplify = curveSimplify;
    layout.split = splitSpectrum;
    // A tenth of a pixel of the curve's band.
    const float bandHeight = splitSpectrum ? h * 0.5f : h;
    layout.visibleStepDb = bandHeight > 0.0f ? 0.1f * (axis.maxDb - axis.minDb) / bandHeight : 0.0f;
    return layout;
}

bool SpectrumAnalyzer::updateDisplayCurves (float w, float h, bool newFrame, bool force)
{
    bool changed = live.glideAndBuild (curveBuilder, curveLayout (w, h), glideFactor(), newFrame, force, false);

    if (newFrame)
    {
        const float glowBefore = lowFrequencyLevel;
        updateLowFrequencyLevel();
        changed |= std::abs (lowFrequencyLevel - glowBefore) > glowVisibleStep;

        if (peakHold && live.updatePeaks())
        {
            rebuildPeakPaths (w, h);
            changed = true;
        }
    }

    return changed;
}

bool SpectrumAnalyzer::updateGhostCurves (float w, float h, bool newFrame, bool force)
{
    bool changed = ghost.glideAndBuild (curveBuilder, curveLayout (w, h), glideFactor(), newFrame, force, true);

    if (newFrame && peakHold && ghost.updatePeaks())
    {
        rebuildGhostPeakPaths (w, h);
        changed = true;
    }

    return changed;
}

void SpectrumAnalyzer::updateLowFrequencyLevel()
{
    const auto& spectrum = live.getCurves().primarySpectrum;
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
    lowFrequencyLevel += (v - lowFrequencyLevel) * (v > lowFrequencyLevel ? 0.6f : glowFallPerFrame);
}

//==============================================================================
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
        rebuildPeakPaths (w, h);
        rebuildGhostPeakPaths (w, h);
    }

    curveLayerDirty = true;
}

void SpectrumAnalyzer::rebuildPeakPaths (float w, float h)
{
    live.rebuildPeakPaths (curveBuilder, curveLayout (w, h));
}

void SpectrumAnalyzer::rebuildGhostPeakPaths (float w, float h)
{
    ghost.rebuildPeakPaths (curveBuilder, curveLayout (w, h));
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

    setHistorySize (historyLength());
    live.prepare (fftOrder, axis.minDb, sampleRate);
    ghost.prepare (fftOrder, axis.minDb, sampleRate);
    samplesToSkip = fftSize;

    resetFifos (fifoCapacity);

    if (plotArea.getWidth() > 0.0f)
    {
        rebuildBinPositions();
        rebuildGridImage();
    }

    markDirtyAndRepaint();
}

void SpectrumAnalyzer::setEngineFloor()
{
    live.setFloor (axis.minDb, sampleRate);
    ghost.setFloor (axis.minDb, sampleRate);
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
    live.reset (axis.minDb);
    live.clearPaths();
    setEngineFloor();

    // The ghost's history starts again from zeros.
    ghostFifo->setHistorySize (historyLength());
    ghost.restartHistory();
    ghost.reset (axis.minDb);
    ghost.clearPaths();

    markDirtyAndRepaint();
}
