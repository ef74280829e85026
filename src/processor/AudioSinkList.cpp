/*
 * Passes audio, transport and ghost data from the audio thread to registered views, with one lock
 * guarding both lists. Registration and the sample-rate broadcast wait for that lock, while
 * deliveries give up at once if it is taken. The lock is held during the calls into the sinks, so
 * a sink must not register, remove or count sinks from within them: the spin lock is not
 * re-entrant.
 */
#include "processor/AudioSinkList.h"

#include <algorithm>

AudioSinkList::AudioSinkList()
{
    // Room for every view the editor registers, so normal registration never reallocates.
    audioSinks.reserve (8);
    ghostSinks.reserve (4);
}

void AudioSinkList::addAudioSink (IAudioDataSink* sink, SinkKind kind)
{
    // The delivery loops call each entry without a null check, so null must be kept out here.
    if (sink == nullptr)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    audioSinks.push_back ({ sink, kind });
}

void AudioSinkList::removeAudioSink (IAudioDataSink* sink)
{
    // Because a delivery holds the lock until its last sink returns, no delivery through this list
    // can still be using the sink once this method returns. Its owner may then destroy it.
    const juce::SpinLock::ScopedLockType sl (lock);
    audioSinks.erase (std::remove_if (audioSinks.begin(), audioSinks.end(),
                                      [sink] (const Entry& e) { return e.sink == sink; }),
                      audioSinks.end());
}

void AudioSinkList::addGhostSink (IGhostDataSink* sink)
{
    if (sink == nullptr)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    ghostSinks.push_back (sink);
}

void AudioSinkList::removeGhostSink (IGhostDataSink* sink)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    ghostSinks.erase (std::remove (ghostSinks.begin(), ghostSinks.end(), sink), ghostSinks.end());
}

void AudioSinkList::broadcastSampleRate (double sampleRate)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    for (auto& e : audioSinks)
        e.sink->setSampleRate (sampleRate);
}

bool AudioSinkList::tryPushSamples (const juce::AudioBuffer<float>& otherBlock,
                                    const juce::AudioBuffer<float>& mixedBlock) noexcept
{
    // The lock covers the whole loop, so the list cannot change or reallocate during the delivery.
    const juce::SpinLock::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return false;

    for (auto& e : audioSinks)
        e.sink->pushSamples (e.kind == SinkKind::mixedOutput ? mixedBlock : otherBlock);

    return true;
}

bool AudioSinkList::tryPushTransportInfo (double ppqAtBlockEnd, bool playing,
                                          double loopLengthBeats, double loopStartBeats) noexcept
{
    const juce::SpinLock::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return false;

    for (auto& e : audioSinks)
        e.sink->setTransportInfo (ppqAtBlockEnd, playing, loopLengthBeats, loopStartBeats);

    return true;
}

bool AudioSinkList::tryPushGhostSamples (const juce::AudioBuffer<float>& ghost, bool ghostExists) noexcept
{
    const juce::SpinLock::ScopedTryLockType sl (lock);
    if (! sl.isLocked())
        return false;

    // True means that the lock was obtained, even if no ghost exists and no sink was called.
    if (ghostExists)
        for (auto* g : ghostSinks)
            g->pushGhostSamples (ghost);

    return true;
}

int AudioSinkList::getNumAudioSinks() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    // Counts entries, so a sink added twice counts twice.
    return (int) audioSinks.size();
}

int AudioSinkList::getNumGhostSinks() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return (int) ghostSinks.size();
}
