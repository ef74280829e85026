// Which keys the editor takes and where they go: the key capture first, the mini game, the
// engagement rule of hosts, Escape for the open panels, the shortcut switch, then the controller.

#include "ui/editor/OrvantisAudioProcessorEditor.h"

#include "services/SettingsStore.h"
#include "ui/common/KeyNormaliser.h"

namespace
{
    bool isPlainEscape (const juce::KeyPress& key)
    {
        const auto modifiers = key.getModifiers();
        return key.getKeyCode() == juce::KeyPress::escapeKey
               && ! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown());
    }
}

bool OrvantisAudioProcessorEditor::keyPressed (const juce::KeyPress& rawKey, juce::Component*)
{
    const auto key = KeyNormaliser::normalise (rawKey, KeyNormaliser::currentKeyboard());
    controller.cancelCtrlGesture();

    if (controller.keyOverride)
        return controller.handleKeyPress (key);

    if (overlays.isGameOpen())
    {
        if (isPlainEscape (key))
            closeGameOverlay();
        return true;
    }

    if (! keyboardEngagement.allowsKeys())
        return false;

    if (isPlainEscape (key) && overlays.closeWithEscape())
        return true;

    if (! getKeyboardShortcutsEnabled())
        return false;

    return controller.handleKeyPress (key);
}

bool OrvantisAudioProcessorEditor::keyStateChanged (bool isKeyDown, juce::Component*)
{
    if (acceptsCtrlGesture())
        controller.handleKeyStateChanged (isKeyDown, lastCtrlDown);
    return false;
}

void OrvantisAudioProcessorEditor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // X11 reports a bare Ctrl press only as a change of modifiers, never as a key-state change.
    if (acceptsCtrlGesture())
        controller.handleModifierKeysChanged (modifiers, lastCtrlDown);
    juce::AudioProcessorEditor::modifierKeysChanged (modifiers);
}

bool OrvantisAudioProcessorEditor::acceptsCtrlGesture() const
{
    return ! overlays.isGameOpen() && keyboardEngagement.allowsKeys() && getKeyboardShortcutsEnabled();
}
