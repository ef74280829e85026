#pragma once

#include <juce_core/juce_core.h>

/** The web request that a background thread has open, kept where its owner can cancel it.

    A blocked connect or read only returns early when someone cancels its stream, so a thread that
    does network work publishes its stream here before connecting; the owner then stops it without
    waiting for a network time-out, and without killing it (a killed thread would leave libcurl and
    the settings lock in whatever state it was in). */
class WebRequestSlot
{
public:
    /** The request's own thread. Publishes the stream unless the thread has been asked to stop, so
        that a stop request either sees the stream or is seen here. Returns false when asked to stop;
        the stream must then not be connected. */
    bool publish (juce::WebInputStream& stream, const juce::Thread& owner)
    {
        const juce::ScopedLock sl (lock);

        if (owner.threadShouldExit())
            return false;

        activeStream = &stream;
        return true;
    }

    /** The request's own thread, after the connect or read has returned. */
    void clear()
    {
        const juce::ScopedLock sl (lock);
        activeStream = nullptr;
    }

    /** Any thread: makes a blocked connect or read of the published stream return at once. */
    void cancel()
    {
        const juce::ScopedLock sl (lock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    /** The owner's thread: asks the thread to stop, cancels its request, and waits for it to end.
        The cancel is what lets it end within the time-out; should it still run after that, the wait
        goes on rather than kill it. */
    static void stopWithoutKilling (juce::Thread& thread, WebRequestSlot& slot, int timeoutMs)
    {
        thread.signalThreadShouldExit();
        slot.cancel();

        if (! thread.waitForThreadToExit (timeoutMs))
            thread.waitForThreadToExit (-1);
    }

private:
    juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr;
};
