#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The saved processor state: JUCE's XML state block ("VC2!", a 32-bit little-endian length, the
    XML text and a zero byte) with root "PluginState" (version 1), the parameter state and a copy
    of the "Display" tree. Message thread. */
namespace PluginState
{
    /** Only version 1 is understood. */
    bool isSupportedStateVersion (int version) noexcept;

    /** Writes the block; false (destination untouched) when the tree cannot become XML. */
    bool writePluginState (juce::AudioProcessorValueTreeState& parameters,
                           const juce::ValueTree& displayState,
                           juce::MemoryBlock& destination);

    /** True when the block was accepted and the parameters (and the Display tree, when present)
        replaced. Malformed, foreign or newer blocks change nothing. After an accepted restore
        every parameter whose value is not a finite number is set back to its default. */
    bool readPluginState (juce::AudioProcessorValueTreeState& parameters,
                          juce::ValueTree& displayState,
                          const void* data, int sizeInBytes);

    /** Sets every parameter whose value is not a finite number back to its default, notifying the
        host: after any replacement of the parameter state from a file. */
    void restoreNonFiniteParametersToDefault (juce::AudioProcessorValueTreeState& parameters);
}
