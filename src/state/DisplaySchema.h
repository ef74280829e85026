#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The "Display" tree's defaults and value types, as presets and the editor's state rely on them.
    Message thread (pure functions). */
namespace DisplaySchema
{
    /** A new "Display" tree with the 28 keys at their defaults, in their order. */
    juce::ValueTree makeDefaultDisplayState();

    /** Whether the key holds a real and the value is not a finite number: such a value counts as
        absent. */
    bool isNonFiniteReal (const juce::Identifier& key, const juce::var& value);
}
