#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Mends a parameter state that came from a file (project or preset). Message thread. */
namespace ParameterRepair
{
    /** Sets every parameter whose value is not a finite number back to its default, notifying the
        host: after any replacement of the parameter state from a file. */
    void restoreNonFiniteParametersToDefault (juce::AudioProcessorValueTreeState& parameters);
}
