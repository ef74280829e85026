#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Which block an audio sink receives while the user listens to the ghost: the dry live input,
    or the mixed output that is heard (the stereo metering panel's). Otherwise both are the same. */
enum class SinkKind
{
    dryInput,
    mixedOutput
};

/** What a view offers the processor for the live signal. */
class IAudioDataSink
{
public:
    virtual ~IAudioDataSink() = default;

    /** Audio thread. The block is valid only during the call: copy what is needed. */
    virtual void pushSamples (const juce::AudioBuffer<float>& block) = 0;
    /** Called from prepareToPlay, on the thread that prepares the processor. */
    virtual void setSampleRate (double sampleRate) = 0;
    /** Audio thread, once per block after pushSamples. */
    virtual void setTransportInfo (double ppqAtBlockEnd, bool playing,
                                   double loopLengthBeats, double loopStartBeats) = 0;
};

/** What a view offers the processor for the ghost (comparison) signal. */
class IGhostDataSink
{
public:
    virtual ~IGhostDataSink() = default;

    /** Audio thread, only in blocks in which a ghost signal exists. */
    virtual void pushGhostSamples (const juce::AudioBuffer<float>& ghost) = 0;
};
