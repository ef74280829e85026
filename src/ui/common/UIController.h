#pragma once

#include <array>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/common/IVisualizerControls.h"

/** The editor's keyboard-shortcut controller: the table of 19 remappable key slots, the 25 action
    callbacks the editor supplies, a one-shot key override for capturing a new key, the Ctrl
    gesture that toggles listening to the reference, and the poll that reports when listening
    becomes possible or impossible. It knows nothing of the views: every action is a callback.

    Message thread only. */
class UIController
{
public:
    /** What the controller reads back from the editor; only referenceListening is used here. */
    struct PillState
    {
        bool frozen = false;
        bool primaryOn = false;
        bool secondaryOn = false;
        bool referenceListening = false;
        bool stereoOn = false;
    };

    /** The 25 action slots, in slot order. */
    struct Callbacks
    {
        std::function<bool()> isReferenceListenAvailable;
        std::function<void (bool)> setReferenceListenFlag;
        std::function<void (bool)> onReferenceAvailabilityChanged;
        std::function<PillState()> getPillState;
        std::function<void (bool)> setFreeze;
        std::function<void()> togglePrimary;
        std::function<void()> toggleSecondary;
        std::function<void()> togglePrimaryOutput;
        std::function<void()> toggleSecondaryOutput;
        std::function<void (bool)> setReferenceListening;
        std::function<void()> toggleGhost;
        std::function<void()> toggleHold;
        std::function<void()> toggleFullscreen;
        std::function<void()> cycleChannelMode;
        std::function<void()> cycleSlope;
        std::function<void()> cycleDecay;
        std::function<void()> cycleOverlap;
        std::function<void()> cycleFftSize;
        std::function<void (bool)> setStereoPanelVisible;
        std::function<void()> togglePerformance;
        std::function<void()> cycleViewMode;
        std::function<void()> toggleSpectralColour;
        std::function<void()> toggleSplitView;
        std::function<void()> takeSnapshot;
        std::function<void()> toggleReferencePanel;
    };

    static constexpr int numKeySlots = 19;

    /** The slot that has neither a key nor a name; it is never compared with a key press. */
    static constexpr int unusedSlot = 12;

    /** JUCE key codes, upper-case letters and digits as ASCII, Tab 9, 0 for no key. */
    static constexpr std::array<int, numKeySlots> defaultKeyCodes { '1', '2', 'R', 'G', 'Z', 'H', '\t',
                                                                   'S', 'D', 'O', 'F', 'W', 0, 'P', 'V', 'C', 'X', 'E', 'B' };

    /** The display name of a slot; empty for the unused slot and for numbers outside the table. */
    static juce::String getShortcutActionName (int slot);

    UIController() = default;

    /** Moves all 25 slots in; the source is left empty. */
    void setCallbacks (Callbacks&& newCallbacks);

    /** The analyser whose freeze flag the Freeze key inverts; not owned. */
    void setVisualizerControls (IVisualizerControls* controls) noexcept { visualizerControls = controls; }

    /** True when the key was consumed: by the override, or by a slot whose code it matches (even
        when that slot's action is empty). Keys with Ctrl or Alt are left to others. The key must
        already be normalised (KeyNormaliser), as the editor does. */
    bool handleKeyPress (const juce::KeyPress& key);

    /** The Ctrl gesture: each down edge of Ctrl toggles reference listening while it is
        available. Key repeat, release and a second report of the same press do nothing.
        ctrlDownOut receives the Ctrl state read now. Always returns false: the key event is
        never consumed. */
    bool handleKeyStateChanged (bool isKeyDown, bool& ctrlDownOut);

    /** Reports the availability of reference listening on the first call and on every change. */
    void pollReferenceAvailability();

    std::array<int, numKeySlots> keyCodes = defaultKeyCodes;

    /** Takes the next key press before anything else, once; set while a new key is captured. */
    std::function<bool (const juce::KeyPress&)> keyOverride;

    /** Whether Ctrl is down now; tests replace it to drive the gesture without a keyboard. */
    std::function<bool()> isCtrlDown = [] { return juce::ModifierKeys::currentModifiers.isCtrlDown(); };

    Callbacks callbacks;

private:
    void runSlot (int slot, bool shiftDown);
    void toggleReferenceListening();

    IVisualizerControls* visualizerControls = nullptr;
    bool lastReportedAvailability = false;
    bool availabilityReported = false;
    bool ctrlWasDown = false;

    JUCE_DECLARE_NON_COPYABLE (UIController)
};
