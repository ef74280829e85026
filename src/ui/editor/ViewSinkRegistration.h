#pragma once

#include <vector>

#include "processor/OrvantisAudioProcessor.h"
#include "ui/views/AudioVisualizerBase.h"

/** The views' connection to the processor's sink lists, owned for as long as it lasts: it
    registers the audio sinks and then the ghost sinks in the order given, hands each view the
    processor's sink lock and its current sample rate, and on destruction removes the ghost sinks
    and then the audio sinks in reverse order and takes the lock back. Message thread only. */
class ViewSinkRegistration
{
public:
    struct AudioSink
    {
        AudioVisualizerBase* view = nullptr;
        SinkKind kind = SinkKind::dryInput;
    };

    ViewSinkRegistration (OrvantisAudioProcessor& processor,
                          std::vector<AudioSink> audioSinks,
                          std::vector<AudioVisualizerBase*> ghostSinks);
    ~ViewSinkRegistration();

    /** In registration order. */
    const std::vector<AudioSink>& getAudioSinks() const noexcept { return audio; }
    const std::vector<AudioVisualizerBase*>& getGhostSinks() const noexcept { return ghosts; }

private:
    OrvantisAudioProcessor& processor;
    std::vector<AudioSink> audio;
    std::vector<AudioVisualizerBase*> ghosts;

    JUCE_DECLARE_NON_COPYABLE (ViewSinkRegistration)
};
