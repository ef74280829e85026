#pragma once

// STAND-IN until the preset manager is built: the current preset name and the three function
// objects through which it reaches the editor; it reads and writes no preset files yet.

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

/** Lists, saves, loads and deletes presets and keeps the current preset's name. Message thread. */
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& state) : parameters (state) {}

    /** Empty or not, a name keeps the preset unmodified; empty gives "Init". */
    void setCurrentPresetName (const juce::String& name) { currentPresetName = name.isEmpty() ? juce::String ("Init") : name; }
    juce::String getCurrentPresetName() const { return currentPresetName; }
    bool isDirty() const { return false; }

    std::function<juce::ValueTree()> getDisplayState;
    std::function<void (const juce::ValueTree&)> applyDisplayState;
    std::function<void()> onParametersLoaded;

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::String currentPresetName { "Init" };
};
