#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/SampleFifo.h"
#include "processor/IAudioDataSink.h"
#include "ui/views/PostEffect.h"

/** Common base of the five views: the audio thread pushes blocks into the view's own FIFO, and a
    16 ms message-thread timer takes a pending sample rate, drains the FIFO into its history rings,
    lets the view analyse what arrived and repaints only when something changed.

    While the post effect is on, the view renders into an offscreen image that is turned into a
    green, vignetted, scan-lined, flickering picture. */
class AudioVisualizerBase : public juce::Component,
                            public juce::Timer,
                            public IAudioDataSink
{
public:
    /** Message thread. Starts the 16 ms timer. */
    AudioVisualizerBase (int fifoCapacity, int historySize);
    ~AudioVisualizerBase() override;

    void paint (juce::Graphics& g) override;

    /** Audio thread: copies the block into the FIFO (never blocks, drops what does not fit). */
    void pushSamples (const juce::AudioBuffer<float>& block) override;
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

    /** Message thread: the tick (public so that owners and tests can drive it directly). */
    void timerCallback() override;

    /** Message thread: the history rings become n zeros each. */
    void setHistorySize (int n);
    /** Message thread: fades the post effect in or out over 20 ticks. */
    void setPostEffectEnabled (bool on);

    /** Message thread. */
    double getSampleRate() const noexcept { return sampleRate; }
    float getPostEffectAmount() const noexcept { return postEffect.getAmount(); }

protected:
    /** Rates outside this range, and non-finite ones, are refused by the tick. */
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 768000.0;

    SampleFifo fifo;
    double sampleRate = 44100.0;
    std::atomic<double> pendingSampleRate { 0.0 };
    bool repaintRequested = false;

private:
    PostEffect postEffect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioVisualizerBase)
};
