#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** An on/off parameter that holds only 0 or 1. JUCE's own keeps whatever in-between value a host
    writes (0.62) while the saved state holds it as 1, so a host reading the value back after a
    restore sees a change. The saved form is JUCE's (0 or 1), so states stay readable both ways.
    Any thread, like the parameter it extends. */
class OnOffParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    /** The value the host wrote, rounded as the switch reads it: 1 from 0.5 up, else 0. */
    float getValue() const override;
};
