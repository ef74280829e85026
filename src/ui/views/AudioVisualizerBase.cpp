#include "ui/views/AudioVisualizerBase.h"

#include <cmath>

AudioVisualizerBase::AudioVisualizerBase (int fifoCapacity, int historySize)
    : fifo (fifoCapacity, historySize)
{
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

void AudioVisualizerBase::setSampleRate (double rate)
{
    pendingSampleRate.store (rate);
}

void AudioVisualizerBase::setHistorySize (int n)
{
    fifo.setHistorySize (n);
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
    if (pictureChanged || p > 0.0 || repaintRequested || active)
    {
        repaintRequested = false;
        repaint();
    }
}

void AudioVisualizerBase::paint (juce::Graphics& g)
{
    postEffect.paint (g, getWidth(), getHeight(), [this] (juce::Graphics& target) { render (target); });
}
