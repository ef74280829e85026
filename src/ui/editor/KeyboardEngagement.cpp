#include "ui/editor/KeyboardEngagement.h"

namespace
{
    bool isInTemporaryWindow (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
    }
}

KeyboardEngagement::KeyboardEngagement (juce::Component& editorToWatch, juce::AudioProcessor::WrapperType wrapperType)
    : editor (editorToWatch),
      needed (wrapperType != juce::AudioProcessor::wrapperType_Standalone
              && wrapperType != juce::AudioProcessor::wrapperType_Undefined)
{
    editor.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardEngagement::~KeyboardEngagement()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    editor.removeMouseListener (this);
}

void KeyboardEngagement::mouseDown (const juce::MouseEvent&)
{
    engaged = true;
}

void KeyboardEngagement::globalFocusChanged (juce::Component* focusedComponent)
{
    // The standalone window takes the focus itself when it is activated, and keys given to it
    // never reach the editor inside: pass it on, so shortcuts work at once.
    if (! needed && focusedComponent != nullptr && focusedComponent != &editor
        && focusedComponent == editor.getTopLevelComponent() && editor.isShowing())
    {
        editor.grabKeyboardFocus();
        return;
    }

    if (focusedComponent != nullptr
        && (focusedComponent == &editor || editor.isParentOf (focusedComponent) || isInTemporaryWindow (*focusedComponent)))
        return;

    engaged = false;
}

bool KeyboardEngagement::leavesCtrlToEditor (const juce::Component* focused) const
{
    // The editor hears modifier changes while the mouse is over it, also when the keys go to a
    // dialog, a file chooser or a text field: Ctrl there belongs to their shortcuts.
    if (focused == nullptr)
        return true;
    if (dynamic_cast<const juce::TextEditor*> (focused) != nullptr)
        return false;
    return focused == &editor || editor.isParentOf (focused);
}
