#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset save dialog: a name field with Save and Cancel.

    A plain component rather than a juce::AlertWindow, which always builds a window of its own:
    it lives inside the editor, goes with it, and takes clicks and keys without a window manager.
    It is shown modally; Save and Return end it with 1, Cancel and Escape with 0. */
class SavePresetDialog final : public juce::Component
{
public:
    explicit SavePresetDialog (const juce::String& initialName);

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::String getName() const { return nameEditor.getText(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void finish (int result);

    juce::TextEditor nameEditor;
    juce::TextButton saveButton { "Save" }, cancelButton { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialog)
};
