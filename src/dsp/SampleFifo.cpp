/*
 * Moves stereo samples from one thread to another through two rings that share a read and a write
 * position, then into a history on the consumer's side. push copies samples in and only then
 * publishes writeIndex; drainToHistory and discardPending load writeIndex first, deal with the
 * samples up to it, and only then release the slots through readIndex. Each side stores just its
 * own index, except in reset, which rewrites both and therefore needs the producer stopped.
 */
#include "dsp/SampleFifo.h"

#include <algorithm>
#include <cstring>

namespace
{
    // A negative difference means the writer has wrapped: with cap 8, r 6 and w 1 it is -5 + 8 = 3
    // waiting samples. Equal indices mean empty.
    int numReadyFor (int r, int w, int cap) noexcept
    {
        const int ready = w - r;
        return ready < 0 ? ready + cap : ready;
    }

    bool indexInside (int index, int cap) noexcept { return index >= 0 && index < cap; }

    // The bound is the allocated ring size, which can exceed the working capacity after reset; a
    // part that does not fit is skipped whole.
    void copyIfInside (std::vector<float>& ring, int position, const float* source, int count) noexcept
    {
        if (count > 0 && position >= 0 && (size_t) position + (size_t) count <= ring.size())
            std::memcpy (ring.data() + position, source, (size_t) count * sizeof (float));
    }
}

SampleFifo::SampleFifo (int capacityToUse, int historySizeToUse)
{
    const int cap = std::max (1, capacityToUse);
    capacity.store (cap);
    ring0.assign ((size_t) cap, 0.0f);
    ring1.assign ((size_t) cap, 0.0f);
    setHistorySize (historySizeToUse);
}

//==============================================================================
void SampleFifo::push (const float* left, const float* right, int count) noexcept
{
    if (! enabled.load (std::memory_order_relaxed) || left == nullptr || right == nullptr || count <= 0)
        return;

    const int cap = capacity.load (std::memory_order_relaxed);
    const int r = readIndex.load();
    const int w = writeIndex.load (std::memory_order_relaxed);

    // A reset that ran while this push was on its way can leave indices that do not belong to
    // the working length; writing then could overrun, so the block is dropped instead.
    if (! indexInside (r, cap) || ! indexInside (w, cap))
        return;

    // With cap 8, r 2 and w 6, freeSpace is 2 - 6 + 8 = 4, so at most 3 samples go in. Filling the
    // fourth slot would make both indices equal, which reads as empty.
    const int freeSpace = r - w + (w >= r ? cap : 0);
    count = std::min (count, freeSpace - 1);
    if (count <= 0)
        return;

    // p runs up to the ring's end and q continues from slot 0, staying below r. In the same
    // example a count of 3 gives p = 2 and q = 1, and next goes from 9 to 1.
    const int p = std::min (count, cap - w);
    const int q = count > p ? std::min (count - p, r) : 0;

    copyIfInside (ring0, w, left, p);
    copyIfInside (ring1, w, right, p);
    copyIfInside (ring0, 0, left + p, q);
    copyIfInside (ring1, 0, right + p, q);

    int next = w + p + q;
    if (next >= cap)
        next -= cap;

    // The exchange publishes the samples written above to the consumer's load of writeIndex.
    writeIndex.exchange (next);
}

void SampleFifo::pushBuffer (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0 || ! enabled.load (std::memory_order_relaxed))
        return;

    const float* const* pointers = buffer.getArrayOfReadPointers();
    const float* left = pointers[0];
    const float* right = channels > 1 ? pointers[1] : left;
    if (left == nullptr || right == nullptr)
        return;

    push (left, right, n);
}

//==============================================================================
SampleFifo::Span SampleFifo::readySpan (int r, int w, int cap, int ready) const noexcept
{
    Span span;
    span.first = std::min (ready, cap - r);
    span.second = ready > span.first ? std::min (ready - span.first, w) : 0;
    return span;
}

int SampleFifo::drainToHistory()
{
    const int cap = capacity.load (std::memory_order_relaxed);
    const int r = readIndex.load (std::memory_order_relaxed);
    const int w = writeIndex.load();

    if (! indexInside (r, cap) || ! indexInside (w, cap))
        return 0;

    const int ready = numReadyFor (r, w, cap);
    if (ready <= 0)
        return 0;

    const auto span = readySpan (r, w, cap, ready);
    // Without a usable history the ready samples are still consumed below, so they do not take
    // room from new ones; only the return value shows that nothing was stored.
    const bool hasHistory = historySize > 0 && indexInside (historyWritePos, historySize)
                            && history0.size() == (size_t) historySize && history1.size() == (size_t) historySize;

    if (hasHistory)
    {
        const auto copyPart = [this] (int from, int count)
        {
            if (count <= 0 || (size_t) from + (size_t) count > ring0.size() || (size_t) from + (size_t) count > ring1.size())
                return;

            // Storing more than historySize samples wraps over the oldest ones, so the latest
            // remain and historyWritePos ends on the oldest.
            for (int i = 0; i < count; ++i)
            {
                history0[(size_t) historyWritePos] = ring0[(size_t) (from + i)];
                history1[(size_t) historyWritePos] = ring1[(size_t) (from + i)];
                if (++historyWritePos >= historySize)
                    historyWritePos = 0;
            }
        };

        copyPart (r, span.first);
        copyPart (0, span.second);
    }

    int next = r + span.first + span.second;
    if (next >= cap)
        next -= cap;

    // The exchange keeps the producer from reusing slots before the reads above are done.
    readIndex.exchange (next);
    return hasHistory ? span.first + span.second : 0;
}

void SampleFifo::discardPending() noexcept
{
    const int cap = capacity.load (std::memory_order_relaxed);
    const int r = readIndex.load (std::memory_order_relaxed);
    const int w = writeIndex.load();

    if (! indexInside (r, cap) || ! indexInside (w, cap))
        return;

    const int ready = numReadyFor (r, w, cap);
    if (ready <= 0)
        return;

    // Samples pushed after w was loaded stay queued; the history and its write position are
    // untouched.
    const auto span = readySpan (r, w, cap, ready);
    int next = r + span.first + span.second;
    if (next >= cap)
        next -= cap;

    readIndex.exchange (next);
}

void SampleFifo::setHistorySize (int newHistorySize)
{
    historySize = std::max (0, newHistorySize);
    history0.assign ((size_t) historySize, 0.0f);
    history1.assign ((size_t) historySize, 0.0f);
    historyWritePos = 0;
}

void SampleFifo::reset (int newCapacity)
{
    const int cap = juce::jlimit (1, (int) ring0.size(), newCapacity);

    enabled.store (false);
    // Both indices go to 0 before the length changes, so that one from a longer ring does not meet
    // a shorter cap, and again afterwards, in case a push already under way has stored its
    // writeIndex in between. The history is left as it is.
    readIndex.exchange (0);
    writeIndex.exchange (0);
    capacity.store (cap);
    readIndex.exchange (0);
    writeIndex.exchange (0);
    enabled.store (true);
}

int SampleFifo::getNumReady() const noexcept
{
    const int cap = capacity.load (std::memory_order_relaxed);
    const int r = readIndex.load();
    const int w = writeIndex.load();
    return indexInside (r, cap) && indexInside (w, cap) ? numReadyFor (r, w, cap) : 0;
}
