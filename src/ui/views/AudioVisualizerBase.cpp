#include "ui/views/AudioVisualizerBase.h"

#include <cmath>

AudioVisualizerBase::AudioVisualizerBase (int fifoCapacity, int historySize)
    : AudioVisualizerBase (fifoCapacity, historySize, GhostFifoSize { 0, 0 })
{
}

AudioVisualizerBase::AudioVisualizerBase (int fifoCapacity, int historySize, GhostFifoSize ghostSize)
    : fifo (fifoCapacity, historySize)
{
    if (ghostSize.capacity > 0)
        ghostFifo = std::make_unique<SampleFifo> (ghostSize.capacity, ghostSize.historySize);

    startTimer (16);
}

AudioVisualizerBase::~AudioVisualizerBase()
{
    // The tick must not run on a half-destroyed view.
    stopTimer();
    postEffect.releaseImage();
}

void AudioVisualizerBase::pushSamples (const juce::AudioBuffer<float>& block)
{
    fifo.pushBuffer (block);
}

void AudioVisualizerBase::pushGhostSamples (const juce::AudioBuffer<float>& ghost)
{
    if (ghostFifo != nullptr)
        ghostFifo->pushBuffer (ghost);
}

void AudioVisualizerBase::setSampleRate (double rate)
{
    pendingSampleRate.store (rate);
}

void AudioVisualizerBase::setHistorySize (int n)
{
    fifo.setHistorySize (n);
    if (ghostFifo != nullptr)
        ghostFifo->setHistorySize (n);
}

void AudioVisualizerBase::resetFifos (int capacity)
{
    const auto resetBoth = [this, capacity]
    {
        fifo.reset (capacity);
        if (ghostFifo != nullptr)
            ghostFifo->reset (capacity);
    };

    if (sinkLock == nullptr)
    {
        resetBoth();
        return;
    }

    const juce::SpinLock::ScopedLockType lock (*sinkLock);
    resetBoth();
}

int AudioVisualizerBase::drainGhostFifo()
{
    return ghostFifo != nullptr ? ghostFifo->drainToHistory() : 0;
}

bool AudioVisualizerBase::discardGhostFifo() noexcept
{
    if (ghostFifo == nullptr)
        return false;

    const bool anyWaiting = ghostFifo->getNumReady() > 0;
    ghostFifo->discardPending();
    return anyWaiting;
}

void AudioVisualizerBase::setPostEffectEnabled (bool on)
{
    postEffect.setEnabled (on);
    repaintRequested = true;
}

void AudioVisualizerBase::timerCallback()
{
    // Taken by exchange so that an offer from the preparing thread is applied at most once.
    const double p = pendingSampleRate.exchange (0.0);

    if (std::isfinite (p) && p >= minSampleRate && p <= maxSampleRate)
    {
        sampleRate = p;
        sampleRateChanged();
    }

    const int n = fifo.drainToHistory();
    processNewSamples (n);
    const bool pictureChanged = analysisChangedPicture (n);

    const bool active = postEffect.advance();

    // A refused rate still repaints once (p > 0 holds for +inf as well); a NaN does not.
    if (p > 0.0 || repaintRequested || active)
    {
        repaintRequested = false;
        repaint();
    }
    else if (pictureChanged)
    {
        repaintChangedPicture();
    }
}

void AudioVisualizerBase::paint (juce::Graphics& g)
{
    postEffect.paint (g, getWidth(), getHeight(), [this] (juce::Graphics& target) { render (target); });
}
