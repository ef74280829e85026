#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/OrvantisDSP.h"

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

    /** The block's XML: only when it has the magic, a length above 0 and text that passes the XML
        gate (the text is the bytes that are there, up to the length and the first zero byte).
        JUCE's own reader would loop for ever or read past the end on some damaged blocks. */
    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

    /** True when the block was accepted and the parameters (and the Display tree, when present)
        replaced. Malformed, foreign or newer blocks change nothing. After an accepted restore
        every parameter whose value is not a finite number is set back to its default. */
    bool readPluginState (juce::AudioProcessorValueTreeState& parameters,
                          juce::ValueTree& displayState,
                          const void* data, int sizeInBytes);

    /** Hands the Display tree's "channelMode" (0..3, anything else reads as 0) to the DSP chain, so
        that a restored project plays with its channel mode before any editor opens. A tree
        without the key changes nothing. */
    void applyChannelMode (const juce::ValueTree& displayState, OrvantisDSP& dsp);
}
