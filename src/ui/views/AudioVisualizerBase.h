#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/SampleFifo.h"
#include "processor/IAudioDataSink.h"
#include "ui/views/PostEffect.h"

/** Common base of the five views: the audio thread pushes blocks into the view's own FIFO, and a
    16 ms message-thread timer takes a pending sample rate, drains the FIFO into its history rings,
    lets the view analyse what arrived and repaints only when something changed.

    Views that also show the ghost signal are built with a second FIFO for it; the base pushes
    into it, drains or drops it for the view, and resets both FIFOs under the processor's sink
    lock once it has been handed one, so that no delivery overlaps a reset.

    While the post effect is on, the view renders into an offscreen image that is turned into a
    green, vignetted, scan-lined, flickering picture. */
class AudioVisualizerBase : public juce::Component,
                            public juce::Timer,
                            public IAudioDataSink,
                            public IGhostDataSink
{
public:
    /** The sizes of a view's ghost FIFO; a view without one takes no ghost signal. */
    struct GhostFifoSize
    {
        int capacity = 0;
        int historySize = 0;
    };

    /** Message thread. Starts the 16 ms timer. */
    AudioVisualizerBase (int fifoCapacity, int historySize);
    /** Message thread. The same, for a view that also takes the ghost signal. */
    AudioVisualizerBase (int fifoCapacity, int historySize, GhostFifoSize ghostSize);
    ~AudioVisualizerBase() override;

    void paint (juce::Graphics& g) override;

    /** Audio thread: copies the block into the FIFO (never blocks, drops what does not fit). */
    void pushSamples (const juce::AudioBuffer<float>& block) override;
    /** Audio thread: copies the ghost block into the ghost FIFO; nothing for a view without one. */
    void pushGhostSamples (const juce::AudioBuffer<float>& ghost) override;
    /** Any thread: offers a sample rate that the next tick takes. */
    void setSampleRate (double rate) override;
    /** Audio thread, once per block: views without a use for the host transport ignore it. */
    void setTransportInfo (double, bool, double, double) override {}
    /** Message thread: the view's drawing. */
    virtual void render (juce::Graphics& g) = 0;
    /** Message thread: analyse the count sample pairs the tick has just moved into the history. */
    virtual void processNewSamples (int count) = 0;
    /** Message thread: called after the tick accepted a new sample rate. */
    virtual void sampleRateChanged() {}
    /** Message thread, after processNewSamples: whether what the tick analysed changed the
        picture. Views that know (the analyser compares its curves with what it drew) say so;
        by default every tick that brought samples repaints. */
    virtual bool analysisChangedPicture (int count) { return count > 0; }
    /** Message thread: repaints what the tick's analysis changed when nothing else asked for a
        repaint; views that know where their picture moved repaint only there. */
    virtual void repaintChangedPicture() { repaint(); }

    /** Message thread: the tick (public so that owners and tests can drive it directly). */
    void timerCallback() override;

    /** Message thread: the history rings (the ghost FIFO's too) become n zeros each. */
    void setHistorySize (int n);
    /** Message thread: the processor's sink lock, under which the FIFOs are reset from now on;
        null (the default) is for a view that is not registered as a sink. */
    void setSinkLock (juce::SpinLock* lock) noexcept { sinkLock = lock; }
    juce::SpinLock* getSinkLock() const noexcept { return sinkLock; }
    /** Message thread: fades the post effect in or out over 20 ticks. */
    void setPostEffectEnabled (bool on);

    /** Message thread. */
    double getSampleRate() const noexcept { return sampleRate; }
    float getPostEffectAmount() const noexcept { return postEffect.getAmount(); }
    const SampleFifo& getLiveFifo() const noexcept { return fifo; }
    /** Null for a view without a ghost FIFO. */
    const SampleFifo* getGhostFifo() const noexcept { return ghostFifo.get(); }

protected:
    /** Rates outside this range, and non-finite ones, are refused by the tick. */
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 768000.0;

    /** Message thread: empties both FIFOs and sets their working length, holding the sink lock
        when one was handed over: the audio thread makes one try of that lock per delivery and
        skips the block while it is held, so no push can store a write index from before the reset. */
    void resetFifos (int capacity);
    /** Message thread: moves the ghost samples waiting into the ghost history; returns how many. */
    int drainGhostFifo();
    /** Message thread: drops the ghost samples waiting; true when there were any. */
    bool discardGhostFifo() noexcept;

    SampleFifo fifo;
    std::unique_ptr<SampleFifo> ghostFifo;  // null for a view without ghost input
    double sampleRate = 44100.0;
    std::atomic<double> pendingSampleRate { 0.0 };
    bool repaintRequested = false;

private:
    PostEffect postEffect;
    juce::SpinLock* sinkLock = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioVisualizerBase)
};
