#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "processor/IAudioDataSink.h"

/** The processor's registry of audio sinks and ghost sinks behind one spin lock.

    The message thread registers and removes sinks under JUCE's blocking spin; the audio thread
    makes a single try of the lock per delivery and skips that delivery when it fails, so it
    never waits for the message thread. The lists never own their sinks. */
class AudioSinkList
{
public:
    struct Entry
    {
        IAudioDataSink* sink = nullptr;
        SinkKind kind = SinkKind::dryInput;
    };

    AudioSinkList();

    /** Message thread. A null sink is ignored; a sink added twice has two entries. */
    void addAudioSink (IAudioDataSink* sink, SinkKind kind);
    /** Message thread. Removes every entry with that sink, keeping the order of the others. */
    void removeAudioSink (IAudioDataSink* sink);
    /** Message thread. A null sink is ignored. */
    void addGhostSink (IGhostDataSink* sink);
    /** Message thread. Removes every occurrence. */
    void removeGhostSink (IGhostDataSink* sink);
    /** Message thread (from prepareToPlay): every audio sink's setSampleRate, in list order. */
    void broadcastSampleRate (double sampleRate);

    /** Audio thread, one try of the lock: mixed-output sinks get mixedBlock, all others otherBlock.
        Returns false when the lock was held and nothing was delivered. */
    bool tryPushSamples (const juce::AudioBuffer<float>& otherBlock,
                         const juce::AudioBuffer<float>& mixedBlock) noexcept;
    /** Audio thread, one try of the lock: every sink gets the same block. */
    bool tryPushSamples (const juce::AudioBuffer<float>& block) noexcept { return tryPushSamples (block, block); }
    /** Audio thread, one try of the lock. */
    bool tryPushTransportInfo (double ppqAtBlockEnd, bool playing,
                               double loopLengthBeats, double loopStartBeats) noexcept;
    /** Audio thread, one try of the lock; the lock is taken even when no ghost exists. */
    bool tryPushGhostSamples (const juce::AudioBuffer<float>& ghost, bool ghostExists) noexcept;

    /** The lock itself, for message-thread work that must not overlap a delivery (for example
        resetting a sink's FIFO). Never take it on the audio thread. */
    juce::SpinLock& getLock() noexcept { return lock; }

    /** Message thread; for tests and diagnostics. */
    int getNumAudioSinks() const;
    int getNumGhostSinks() const;

private:
    juce::SpinLock lock;
    std::vector<Entry> audioSinks;
    std::vector<IGhostDataSink*> ghostSinks;

    JUCE_DECLARE_NON_COPYABLE (AudioSinkList)
};
