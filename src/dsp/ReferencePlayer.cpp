#include "dsp/ReferencePlayer.h"

#include <cmath>

ReferencePlayer::~ReferencePlayer()
{
    delete pendingClip.exchange (nullptr);
    delete retiredClip.exchange (nullptr);
    delete currentClip;
    delete nextClip;
    for (auto*& clip : parked)
    {
        delete clip;
        clip = nullptr;
    }
}

void ReferencePlayer::prepare (double fs)
{
    sampleRate.store (fs > 0.0 && std::isfinite (fs) ? fs : 44100.0, std::memory_order_relaxed);

    const double rampRate = std::isfinite (fs) ? std::max (0.0, fs) : 0.0;
    fadeRamp.reset ((int) std::floor (rampRate * 0.01));
    fadeRamp.setCurrentAndTargetValue (0.0f);
    levelRamp.reset ((int) std::floor (rampRate * 0.05));
    levelRamp.setCurrentAndTargetValue (trimGain());
}

//==============================================================================
void ReferencePlayer::setClip (std::unique_ptr<ReferenceClip> clip)
{
    freeRetired();

    clipLoudness.store (clip != nullptr ? clip->loudnessLufs : -100.0f, std::memory_order_relaxed);
    clipPresent.store (clip != nullptr, std::memory_order_relaxed);
    clipLength.store (clip != nullptr ? clip->buffer.getNumSamples() : 0, std::memory_order_relaxed);

    // The audio thread never saw a clip it did not take, so what comes back here is ours to free.
    delete pendingClip.exchange (clip.release());
}

void ReferencePlayer::clear()
{
    freeRetired();

    clipPresent.store (false, std::memory_order_relaxed);
    clipLength.store (0, std::memory_order_relaxed);
    clipLoudness.store (-100.0f, std::memory_order_relaxed);

    delete pendingClip.exchange (nullptr);
    clearRequested.store (true);
}

void ReferencePlayer::freeRetired()
{
    delete retiredClip.exchange (nullptr);
}

void ReferencePlayer::setTrimDb (float dB) noexcept
{
    if (std::isfinite (dB))
        trimDb.store (dB, std::memory_order_relaxed);
}

bool ReferencePlayer::fadedOut() const noexcept
{
    return ! fadeRamp.isSmoothing() && fadeRamp.getCurrentValue() <= 0.0f;
}

float ReferencePlayer::trimGain() const noexcept
{
    const float dB = trimDb.load (std::memory_order_relaxed);
    return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

double ReferencePlayer::getPositionSeconds() const noexcept
{
    const double start = clipStartSeconds.load (std::memory_order_relaxed);
    const double rate = sampleRate.load (std::memory_order_relaxed);
    if (rate <= 0.0)
        return start;
    return positionSamples.load (std::memory_order_relaxed) / rate + start;
}

//==============================================================================
void ReferencePlayer::retire (ReferenceClip* clip) noexcept
{
    if (clip == nullptr)
        return;

    ReferenceClip* expected = nullptr;
    if (retiredClip.compare_exchange_strong (expected, clip))
        return;

    for (auto*& place : parked)
    {
        if (place == nullptr)
        {
            place = clip;
            return;
        }
    }

    // All places taken: the clip stays unreferenced rather than being freed on the audio thread.
    // The message thread frees the retire slot before each hand-over, so at most a few clips can
    // wait at once and this is not reached in practice.
}

bool ReferencePlayer::render (juce::AudioBuffer<float>& out, int n) noexcept
{
    if (n <= 0 || out.getNumChannels() < 2 || out.getNumSamples() < n)
        return false;

    moveOneParkedClipToRetireSlot();
    takeClearRequest();
    takePendingClip();
    skipUnplayableClip();

    if (! isPlayable (currentClip))
        return false;

    renderCurrentClip (out, n);

    if (switching && fadedOut())
        startNextClip();

    positionSamples.store (playPosition, std::memory_order_relaxed);
    if (currentClip != nullptr)
        clipStartSeconds.store (currentClip->startSeconds, std::memory_order_relaxed);
    return true;
}

bool ReferencePlayer::isPlayable (const ReferenceClip* clip) noexcept
{
    return clip != nullptr && clip->buffer.getNumSamples() > 0 && clip->buffer.getNumChannels() >= 2;
}

void ReferencePlayer::moveOneParkedClipToRetireSlot() noexcept
{
    // One parked clip per block moves on, and only once the message thread emptied the slot.
    for (auto*& place : parked)
    {
        if (place != nullptr)
        {
            ReferenceClip* expected = nullptr;
            if (retiredClip.compare_exchange_strong (expected, place))
                place = nullptr;
            break;
        }
    }
}

void ReferencePlayer::takeClearRequest() noexcept
{
    if (! clearRequested.exchange (false))
        return;

    retire (nextClip);
    retire (currentClip);
    nextClip = currentClip = nullptr;
    playPosition = 0;
    switching = false;
    fadeRamp.setCurrentAndTargetValue (0.0f);
}

void ReferencePlayer::takePendingClip() noexcept
{
    auto* taken = pendingClip.exchange (nullptr);
    if (taken == nullptr)
        return;

    retire (nextClip);
    nextClip = nullptr;

    // A new clip waits behind the fade-out of the one that plays.
    if (currentClip != nullptr)
    {
        nextClip = taken;
        switching = true;
    }
    else
    {
        currentClip = taken;
        playPosition = 0;
        switching = false;
    }
}

void ReferencePlayer::skipUnplayableClip() noexcept
{
    // A clip with nothing to play has nothing to fade out either: the one waiting behind it
    // takes over at once, or it would wait for good.
    if (switching && ! isPlayable (currentClip))
        startNextClip();
}

void ReferencePlayer::startNextClip() noexcept
{
    // The old clip is silent (or had nothing to play): the new one starts from its beginning
    // with a fade-in.
    retire (currentClip);
    currentClip = nextClip;
    nextClip = nullptr;
    playPosition = 0;
    switching = false;
}

void ReferencePlayer::renderCurrentClip (juce::AudioBuffer<float>& out, int n) noexcept
{
    const auto& clip = currentClip->buffer;
    const int length = clip.getNumSamples();

    if (playPosition >= length)
        playPosition = 0;

    fadeRamp.setTargetValue (switching ? 0.0f : 1.0f);
    levelRamp.setTargetValue (trimGain());

    // The seam: the clip's last e samples cross-fade into its first e samples, so after the first
    // pass each loop plays samples e .. L-1 and joins itself without a click.
    const int seam = juce::jlimit (0, length / 4, (int) (sampleRate.load (std::memory_order_relaxed) * 0.005));

    float* outLeft = out.getWritePointer (0);
    float* outRight = out.getWritePointer (1);
    const float* left = clip.getReadPointer (0);
    const float* right = clip.getReadPointer (1);

    if (switching && fadedOut())
    {
        juce::FloatVectorOperations::clear (outLeft, n);
        juce::FloatVectorOperations::clear (outRight, n);
        levelRamp.skip (n);
        return;
    }

    const int seamStart = length - seam;
    for (int i = 0; i < n; ++i)
    {
        const int k = playPosition;
        float a = left[k], b = right[k];

        if (seam > 0 && k >= seamStart)
        {
            const float theta = (float) (k - seamStart) / (float) seam * juce::MathConstants<float>::halfPi;
            const float in = std::sin (theta), keep = std::cos (theta);
            a = in * left[k - seamStart] + keep * a;
            b = in * right[k - seamStart] + keep * b;
        }

        const float g = levelRamp.getNextValue() * fadeRamp.getNextValue();
        outLeft[i] = g * a;
        outRight[i] = g * b;

        if (++playPosition >= length)
            playPosition = seam;
    }
}
