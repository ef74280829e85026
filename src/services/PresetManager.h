#pragma once

#include <atomic>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/DisplaySchema.h"

/** One entry of the preset list. */
struct PresetInfo
{
    juce::String name;  // the file name without its extension
    juce::File file;
};

/** The presets: XML files in the user's preset folder, each holding the processor's parameter
    state and the editor's "Display" state. Lists, saves, loads and deletes them, returns to the
    initial state ("Init"), keeps the current preset's name and tells whether what is on screen
    differs from what was last loaded or saved. It reaches the editor only through the three
    function objects below.

    Message thread, except parameterValueChanged (any thread). */
class PresetManager : public juce::AudioProcessorParameter::Listener
{
public:
    /** Creates the preset folder when it is missing and listens to every parameter. */
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameters);
    ~PresetManager() override;

    /** Any thread (the audio thread when a host automates): only marks the preset modified. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Every "*.xml" file directly in the preset folder, sorted by name ignoring case. */
    juce::Array<PresetInfo> getPresetList() const;

    /** Saves under the trimmed name; false for a blank name, a name that would leave the preset
        folder, or a failed write, in which case nothing changes. */
    bool savePreset (const juce::String& name);

    /** Applies the file's parameters (true only when it had some) and its display state merged over
        the defaults; false with nothing changed when the file is unreadable or no plain preset. */
    bool loadPreset (const PresetInfo& preset);

    /** Deletes a preset file of the preset folder; deleting the current one names the state "Init". */
    bool deletePreset (const PresetInfo& preset);

    /** Every parameter and the display state back to their defaults, named "Init". */
    void initialisePreset();

    /** After a state restore: takes the name ("Init" when empty) and the state on screen as saved. */
    void setCurrentPresetName (const juce::String& name);
    juce::String getCurrentPresetName() const { return currentPresetName; }

    /** Whether a parameter changed, or the display state differs, since the last load, save,
        initialisation or rename. */
    bool isDirty() const;

    /** A new "Display" tree with the 28 keys at their defaults, in their order. */
    static juce::ValueTree makeDefaultDisplayState() { return DisplaySchema::makeDefaultDisplayState(); }

    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

    std::function<juce::ValueTree()> getDisplayState;
    std::function<void (const juce::ValueTree&)> applyDisplayState;
    std::function<void()> onParametersLoaded;

private:
    juce::File getPresetFile (const juce::String& trimmedName) const;
    bool isInPresetFolder (const juce::File& file) const;
    bool writePresetFile (const juce::XmlElement& preset, const juce::File& target) const;
    bool replaceParameters (const juce::XmlElement& root);
    static juce::ValueTree mergeOverDefaults (const juce::XmlElement& root);
    void takeAsSaved (juce::ValueTree display);
    juce::ValueTree getShownOrDefaultDisplay() const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::String currentPresetName { "Init" };
    juce::File presetFolder;
    std::atomic<bool> dirty { false };
    juce::ValueTree lastSavedDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
