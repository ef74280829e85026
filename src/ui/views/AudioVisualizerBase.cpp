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
    effectImage = {};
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
    if (on)
    {
        effectTarget = 1.0f;
        frameCounter = 0;
    }
    else
    {
        effectTarget = 0.0f;
    }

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

    if (effectTarget > effectAmount)
        effectAmount = juce::jmin (effectAmount + 0.05f, effectTarget);
    else if (effectTarget < effectAmount)
        effectAmount = juce::jmax (effectAmount - 0.05f, effectTarget);

    const bool active = effectAmount > 0.0f || effectTarget > 0.0f;

    // A refused rate still repaints once (p > 0 holds for +inf as well); a NaN does not.
    if (n > 0 || p > 0.0 || repaintRequested || active)
    {
        repaintRequested = false;
        repaint();
    }
}

void AudioVisualizerBase::paint (juce::Graphics& g)
{
    if (effectAmount <= 0.0f || getWidth() < 1 || getHeight() < 1)
    {
        render (g);
        return;
    }

    if (effectImage.isNull() || effectImage.getWidth() != getWidth() || effectImage.getHeight() != getHeight())
        effectImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), false, juce::NativeImageType());

    effectImage.clear (effectImage.getBounds());
    {
        juce::Graphics imageGraphics (effectImage);
        render (imageGraphics);
    }

    const float f = juce::jlimit (0.0f, 1.0f, effectAmount);
    if (effectImage.isValid() && f > 0.0f)
        applyPostEffect (effectImage, f);

    if (! g.getClipBounds().isEmpty())
        g.drawImageTransformed (effectImage, juce::AffineTransform());
}

void AudioVisualizerBase::applyPostEffect (juce::Image& image, float f)
{
    const int w = image.getWidth();
    const int h = image.getHeight();

    ++frameCounter;
    const float r = random.nextFloat();
    const float s = std::sin ((float) frameCounter * 0.55f);
    const float flicker = (1.0f - f * 0.08f * juce::jmin (r, 0.9999999f)) * (1.0f - f * 0.13f * (0.5f * s + 0.5f));

    const float cx = (float) w * 0.5f;
    const float cy = (float) h * 0.5f;
    const float k = 1.0f / (cx * cx + cy * cy);

    if (! contrastTableReady)
    {
        for (int i = 0; i < 256; ++i)
        {
            const float m = ((float) i / 255.0f - 0.5f) * 1.45f + 0.5f;
            contrastTable[(size_t) i] = juce::jlimit (0.0f, 1.0f, m) * 1.3f * 255.0f;
        }
        contrastTableReady = true;
    }

    if ((int) vignetteColumns.size() != w)
        vignetteColumns.resize ((size_t) w);

    for (int x = 0; x < w; ++x)
    {
        const float dx = (float) x - cx;
        vignetteColumns[(size_t) x] = dx * dx * 0.55f * k;
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const bool full = f >= 1.0f;

    for (int y = 0; y < h; ++y)
    {
        const float dy = (float) y - cy;
        const float rowLevel = 1.0f - dy * dy * 0.55f * k;
        const float rowGain = flicker * ((y & 1) != 0 ? 0.9f : 1.0f);
        auto* pixel = data.getLinePointer (y);

        for (int x = 0; x < w; ++x, pixel += data.pixelStride)
        {
            // Native ARGB pixels are stored B, G, R, A in memory on little-endian machines.
            auto& pb = pixel[juce::PixelARGB::indexB];
            auto& pg = pixel[juce::PixelARGB::indexG];
            auto& pr = pixel[juce::PixelARGB::indexR];

            const int lum = juce::jmin (255, (int) ((float) pr * 0.299f + (float) pg * 0.587f + (float) pb * 0.114f));
            const float e = (rowLevel - vignetteColumns[(size_t) x]) * rowGain * contrastTable[(size_t) lum];
            const float tb = juce::jmin (255.0f, e * 0.45f);
            const float tg = juce::jmin (255.0f, e);
            const float tr = juce::jmin (255.0f, e * 0.3f);

            if (full)
            {
                pb = (juce::uint8) juce::jmax (0.0f, tb);
                pg = (juce::uint8) juce::jmax (0.0f, tg);
                pr = (juce::uint8) juce::jmax (0.0f, tr);
            }
            else
            {
                auto blend = [f] (juce::uint8 c, float target)
                {
                    return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c + (target - (float) c) * f);
                };
                pb = blend (pb, tb);
                pg = blend (pg, tg);
                pr = blend (pr, tr);
            }
        }
    }
}
