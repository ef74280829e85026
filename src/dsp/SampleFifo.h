#pragma once

#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** Carries stereo samples from the audio thread to one view: a lock-free single-producer,
    single-consumer ring of two float channels, plus two history rings that keep the latest
    drained samples in order of arrival for analysis.

    One ring slot always stays empty, so at most capacity - 1 samples wait and a full ring is
    told apart from an empty one. A block that does not fit keeps its head and loses its tail;
    nothing already queued is overwritten, so a slow consumer sees gaps, never torn data. */
class SampleFifo
{
public:
    /** Message thread. The transfer rings are allocated here and never resized afterwards. */
    SampleFifo (int capacity, int historySize);

    //============================================================================== producer
    /** Audio thread: queues the first count samples that fit, drops the rest. */
    void push (const float* left, const float* right, int count) noexcept;

    /** Audio thread: channel 0 is the left input; channel 1 the right, or channel 0 again when
        the buffer is mono. */
    void pushBuffer (const juce::AudioBuffer<float>& buffer) noexcept;

    //============================================================================== consumer
    /** Message thread: moves everything ready into the history rings and returns the number of
        sample pairs moved (0, with everything ready dropped, when there is no history). */
    int drainToHistory();

    /** Message thread: drops everything ready. */
    void discardPending() noexcept;

    /** Message thread, never during a drain: both history rings become M zeros. */
    void setHistorySize (int newHistorySize);

    /** Message thread: empties the ring and sets its working length (at most the length it was
        built with). The producer must not run meanwhile: call it while holding the lock that
        guards the deliveries to this FIFO (the processor's sink lock) or before the FIFO's
        owner is registered as a sink. A push that still slipped through writes nothing. */
    void reset (int newCapacity);

    //============================================================================== queries
    /** Message thread: the history rings, oldest sample at getHistoryWritePos(). */
    const std::vector<float>& getHistory (int channel) const noexcept { return channel == 0 ? history0 : history1; }
    int getHistoryWritePos() const noexcept { return historyWritePos; }
    int getHistorySize() const noexcept { return historySize; }

    /** Any thread: the working ring length and the samples now waiting. */
    int getCapacity() const noexcept { return capacity.load (std::memory_order_relaxed); }
    int getNumReady() const noexcept;

private:
    struct Span
    {
        int first = 0, second = 0;  // samples from the read position to the end, then from 0
    };

    Span readySpan (int r, int w, int cap, int ready) const noexcept;

    std::atomic<bool> enabled { true };
    std::atomic<int> capacity { 0 };
    std::atomic<int> readIndex { 0 };
    std::atomic<int> writeIndex { 0 };
    std::vector<float> ring0, ring1;
    std::vector<float> history0, history1;
    int historyWritePos = 0;
    int historySize = 0;

    JUCE_DECLARE_NON_COPYABLE (SampleFifo)
};
