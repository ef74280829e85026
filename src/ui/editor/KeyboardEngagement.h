#pragma once

// STAND-IN until keyboard input is built: whether a click must first engage the keyboard; it
// listens to nothing yet.

#include <juce_audio_processors/juce_audio_processors.h>

/** Inside a host the editor takes shortcuts only after the user clicked into it. Message thread. */
class KeyboardEngagement
{
public:
    explicit KeyboardEngagement (juce::AudioProcessor::WrapperType wrapperType)
        : needed (wrapperType != juce::AudioProcessor::wrapperType_Standalone
                  && wrapperType != juce::AudioProcessor::wrapperType_Undefined)
    {
    }

    const bool needed;
    bool engaged = false;
};
