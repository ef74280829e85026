#pragma once

// STAND-IN until the keyboard-shortcut controller is built: its key codes, one-shot override,
// analyser pointer and 25 action slots as data; it matches no keys yet.

#include <array>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/views/IVisualizerControls.h"

/** The editor's keyboard-shortcut controller. Message thread only. */
class UIController
{
public:
    /** The pill states the controller asks for. */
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
    static constexpr std::array<int, numKeySlots> defaultKeyCodes { '1', '2', 'R', 'G', 'Z', 'H', '\t',
                                                                   'S', 'D', 'O', 'F', 'W', 0, 'P', 'V', 'C', 'X', 'E', 'B' };

    /** Moves all 25 slots in; the source is left empty. */
    void setCallbacks (Callbacks&& newCallbacks)
    {
        callbacks = std::move (newCallbacks);
        newCallbacks = {};
    }

    void setVisualizerControls (IVisualizerControls* controls) noexcept { visualizerControls = controls; }

    /** Only the one-shot override is honoured for now. */
    bool handleKeyPress (const juce::KeyPress& key)
    {
        if (keyOverride)
        {
            auto handler = std::move (keyOverride);
            keyOverride = nullptr;
            return handler (key);
        }
        return false;
    }

    std::array<int, numKeySlots> keyCodes = defaultKeyCodes;
    std::function<bool (const juce::KeyPress&)> keyOverride;
    IVisualizerControls* visualizerControls = nullptr;
    Callbacks callbacks;
};
