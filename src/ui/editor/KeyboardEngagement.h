#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Inside a plug-in host the editor takes shortcut keys only after the user clicked into it, so
    that keys typed into the host are not stolen. A click anywhere in the editor engages; the
    keyboard focus moving to a component outside the editor disengages, except into a temporary
    window such as the editor's own popup menus and call-out boxes. The standalone build never
    needs it; there the editor takes the focus whenever its window gets it.

    Message thread only. */
class KeyboardEngagement : public juce::MouseListener,
                           public juce::FocusChangeListener
{
public:
    /** Watches clicks into the editor and all its children and the desktop's focus changes. */
    KeyboardEngagement (juce::Component& editorToWatch, juce::AudioProcessor::WrapperType wrapperType);
    ~KeyboardEngagement() override;

    /** Whether keys may reach the shortcuts now. */
    bool allowsKeys() const noexcept { return ! needed || engaged; }

    /** Whether a bare Ctrl may be the editor's own gesture with this component focused: none, the
        editor or one of its children, but never a text field. */
    bool leavesCtrlToEditor (const juce::Component* focusedComponent) const;

    juce::Component& editor;
    /** True in a host: any wrapper other than the standalone one or none. */
    const bool needed;
    bool engaged = false;

    /** Any click into the editor or one of its children engages. */
    void mouseDown (const juce::MouseEvent& e) override;
    /** Focus outside the editor disengages, unless it is in a popup menu or another temporary
        window; a null component disengages too. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    JUCE_DECLARE_NON_COPYABLE (KeyboardEngagement)
};
