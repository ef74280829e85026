/*
 * Builds and lays out the name prompt and funnels every way of ending it into finish. The buttons,
 * the name field's key callbacks and the dialog's own keyPressed all pass 1 to accept or 0 to
 * cancel, and that number becomes the modal result.
 */
#include "SavePresetDialog.h"

namespace
{
constexpr int dialogWidth = 320;
constexpr int dialogHeight = 140;
constexpr int margin = 14;
constexpr int lineHeight = 22;
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 26;
}

SavePresetDialog::SavePresetDialog (const juce::String& initialName)
{
    setTitle ("Save Preset");
    setWantsKeyboardFocus (true);

    // The false argument sets the text without sending a change notification. Selecting everything
    // on focus lets the first typed character replace the suggested name.
    nameEditor.setText (initialName, false);
    nameEditor.setSelectAllWhenFocused (true);
    // The name field handles keys itself while it has the focus, so it needs these callbacks as
    // well as the dialog's keyPressed.
    nameEditor.onReturnKey = [this] { finish (1); };
    nameEditor.onEscapeKey = [this] { finish (0); };
    addAndMakeVisible (nameEditor);

    saveButton.onClick = [this] { finish (1); };
    cancelButton.onClick = [this] { finish (0); };
    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);

    // Comes last because setting the size triggers resized, which places the children.
    setSize (dialogWidth, dialogHeight);
}

void SavePresetDialog::paint (juce::Graphics& g)
{
    auto& lnf = getLookAndFeel();
    g.fillAll (lnf.findColour (juce::AlertWindow::backgroundColourId));
    g.setColour (lnf.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (getLocalBounds(), 1);

    auto area = getLocalBounds().reduced (margin);
    g.setColour (lnf.findColour (juce::AlertWindow::textColourId));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText ("Save Preset", area.removeFromTop (lineHeight), juce::Justification::centredLeft, true);
    g.setFont (juce::Font (14.0f));
    g.drawText ("Enter preset name:", area.removeFromTop (lineHeight), juce::Justification::centredLeft, true);
}

void SavePresetDialog::resized()
{
    auto area = getLocalBounds().reduced (margin);
    // Skips the two text lines that paint draws, so both functions must keep the same margin and
    // line height. The name field then starts at y = 14 + 44 = 58.
    area.removeFromTop (2 * lineHeight);
    nameEditor.setBounds (area.removeFromTop (lineHeight + 2));

    auto buttons = area.removeFromBottom (buttonHeight);
    // Placed from the right edge inwards: Cancel starts at x = 226 and Save, after a gap of 7, at
    // 139.
    cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (margin / 2);
    saveButton.setBounds (buttons.removeFromRight (buttonWidth));
}

bool SavePresetDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        finish (1);
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        finish (0);
        return true;
    }
    // Returning false lets other keys travel on to the parent components.
    return false;
}

void SavePresetDialog::finish (int result)
{
    // Ending the modal state runs the callback and then deletes this dialog.
    exitModalState (result);
}
