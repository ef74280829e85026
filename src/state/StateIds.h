/*
 * Holds the fixed names under which state trees, their properties and the processor's parameters
 * are stored and looked up. StateIds builds pooled juce::Identifier objects, so comparing two of
 * them is a pointer comparison rather than a text comparison. ParamIds holds plain character
 * constants that need no start-up construction. Both sets match by exact, case-sensitive text, so
 * changing a string makes data stored under the old one unreachable, while renaming only the C++
 * constant changes nothing stored.
 */
#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Names of the processor state's trees and of the "Display" keys, created once at start-up. */
namespace StateIds
{
    /* Each text must stay a valid XML name, without spaces, because a ValueTree turned into XML
       uses its type as the tag and its property names as attributes. */
    inline const juce::Identifier pluginState { "PluginState" };
    inline const juce::Identifier version { "version" };
    inline const juce::Identifier parameters { "Parameters" };
    inline const juce::Identifier display { "Display" };
    /* Matches neither "Display" nor any other name here, so a lookup with display never finds a
       tree of this type; it has to be asked for separately. */
    inline const juce::Identifier legacyDisplay { "DisplaySettings" };

    /* From here on each text equals its constant's name, which makes a misspelt key easy to spot. */
    inline const juce::Identifier channelMode { "channelMode" };
    inline const juce::Identifier viewMode { "viewMode" };
    inline const juce::Identifier vScale { "vScale" };
    inline const juce::Identifier timeDivision { "timeDivision" };
    inline const juce::Identifier timeOffset { "timeOffset" };
    inline const juce::Identifier scopeSync { "scopeSync" };
    inline const juce::Identifier scopeFreeWindow { "scopeFreeWindow" };
    inline const juce::Identifier spectralColoring { "spectralColoring" };
    inline const juce::Identifier primaryVisible { "primaryVisible" };
    inline const juce::Identifier secondaryVisible { "secondaryVisible" };
    inline const juce::Identifier ghostVisible { "ghostVisible" };
    inline const juce::Identifier infinitePeak { "infinitePeak" };
    inline const juce::Identifier wtfFftIndex { "wtfFftIndex" };
    inline const juce::Identifier wtfScrollSpeed { "wtfScrollSpeed" };
    inline const juce::Identifier wtfReassign { "wtfReassign" };
    inline const juce::Identifier wtfColorScheme { "wtfColorScheme" };
    inline const juce::Identifier fftOrder { "fftOrder" };
    inline const juce::Identifier overlapFactor { "overlapFactor" };
    inline const juce::Identifier curveDecay { "curveDecay" };
    inline const juce::Identifier slope { "slope" };
    inline const juce::Identifier smoothing { "smoothing" };
    inline const juce::Identifier refPanelVisible { "refPanelVisible" };
    inline const juce::Identifier refFilePath { "refFilePath" };
    inline const juce::Identifier refLoopStart { "refLoopStart" };
    inline const juce::Identifier refLoopEnd { "refLoopEnd" };
    inline const juce::Identifier refMatchLoudness { "refMatchLoudness" };
    inline const juce::Identifier refTrimDb { "refTrimDb" };
    inline const juce::Identifier refSource { "refSource" };
    inline const juce::Identifier presetName { "presetName" };
}

/** Parameter identifiers of the processor. */
namespace ParamIds
{
    /* These are pointers, so == between two of them compares addresses, not text. Convert one side
       to juce::String before comparing. */
    inline constexpr const char* gain = "gain";
    inline constexpr const char* dryWet = "dryWet";
    inline constexpr const char* bypass = "bypass";
    inline constexpr const char* outputPrimaryEnable = "outputPrimaryEnable";
    inline constexpr const char* outputSecondaryEnable = "outputSecondaryEnable";
    inline constexpr const char* transientLength = "transientLength";
    inline constexpr const char* testSignalEnable = "testSignalEnable";
    inline constexpr const char* testSignalType = "testSignalType";
    inline constexpr const char* testSignalFreq = "testSignalFreq";
    inline constexpr const char* testSignalLevelDb = "testSignalLevelDb";
    inline constexpr const char* testSignalStereoMode = "testSignalStereoMode";
    inline constexpr const char* testSignalSweepRate = "testSignalSweepRate";
    inline constexpr const char* testSignalDcOffset = "testSignalDcOffset";
}
