#pragma once

// STAND-IN until the preset manager is built: the current preset name, the three function
// objects through which it reaches the editor, and the save; it lists and loads no presets yet.

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

/** Lists, saves, loads and deletes presets and keeps the current preset's name. Message thread. */
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& state)
        : parameters (state),
          presetFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Quillmarsh/Orvantis/Presets"))
    {
        presetFolder.createDirectory();
    }

    /** Writes "Preset" with the parameters and the Display tree as the trimmed name + ".xml" in the
        preset folder; false for a blank name, a name that leaves the folder or a failed write. */
    bool savePreset (const juce::String& name)
    {
        const auto trimmed = name.trim();
        if (trimmed.isEmpty())
            return false;

        juce::XmlElement root ("Preset");
        if (auto state = parameters.copyState(); state.isValid())
            if (auto xml = state.createXml())
                root.addChildElement (xml.release());

        const auto display = getDisplayState ? getDisplayState() : juce::ValueTree ("Display");
        if (auto xml = display.createXml())
            root.addChildElement (xml.release());

        const auto file = presetFolder.getChildFile (trimmed + ".xml");
        if (file.getParentDirectory() != presetFolder || trimmed == "." || trimmed == "..")
            return false;

        juce::TemporaryFile temporary (file);
        if (! root.writeTo (temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
            return false;

        currentPresetName = trimmed;
        return true;
    }

    /** Empty or not, a name keeps the preset unmodified; empty gives "Init". */
    void setCurrentPresetName (const juce::String& name) { currentPresetName = name.isEmpty() ? juce::String ("Init") : name; }
    juce::String getCurrentPresetName() const { return currentPresetName; }
    bool isDirty() const { return false; }

    std::function<juce::ValueTree()> getDisplayState;
    std::function<void (const juce::ValueTree&)> applyDisplayState;
    std::function<void()> onParametersLoaded;

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::File presetFolder;
    juce::String currentPresetName { "Init" };
};
