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

    if (controller.keyOverride)
        return controller.handleKeyPress (key);

    if (gameOverlay != nullptr)
    {
        if (isPlainEscape (key))
            closeGameOverlay();
        return true;
    }

    if (! keyboardEngagement.allowsKeys())
        return false;

    if (isPlainEscape (key) && closePanelWithEscape())
        return true;

    if (! getKeyboardShortcutsEnabled())
        return false;

    return controller.handleKeyPress (key);
}

bool OrvantisAudioProcessorEditor::closePanelWithEscape()
{
    // The menu that opened the about panel may hand the focus back elsewhere when it closes.
    if (aboutPanel != nullptr && aboutPanel->isVisible())
    {
        closeAboutPanel();
        return true;
    }

    if (preferencePanel != nullptr && preferencePanel->isVisible())
    {
        preferencePanel->cancelAndClose();
        return true;
    }

    if (calibrationPanel != nullptr && calibrationPanel->isVisible() && calibrationPanel->onClose)
    {
        calibrationPanel->onClose();
        return true;
    }

    return false;
}

bool OrvantisAudioProcessorEditor::keyStateChanged (bool isKeyDown, juce::Component*)
{
    followCtrlKey (isKeyDown);
    return false;
}

void OrvantisAudioProcessorEditor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // X11 reports a bare Ctrl press only as a change of modifiers, never as a key-state change.
    followCtrlKey (true);
    juce::AudioProcessorEditor::modifierKeysChanged (modifiers);
}

void OrvantisAudioProcessorEditor::followCtrlKey (bool isKeyDown)
{
    if (gameOverlay != nullptr || ! keyboardEngagement.allowsKeys() || ! getKeyboardShortcutsEnabled())
        return;

    controller.handleKeyStateChanged (isKeyDown, lastCtrlDown);
}
