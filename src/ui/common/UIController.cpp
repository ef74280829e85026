/*
 * Turns key presses and Ctrl edges into calls of the editor's callbacks. A key press goes to the
 * one-shot override if there is one, otherwise through the slot table to runSlot. The reference
 * slot and the Ctrl gesture share toggleReferenceListening, which reads the present state back
 * from the editor instead of keeping a copy. Availability is polled separately and compared with
 * the last value reported.
 */
#include "ui/common/UIController.h"

juce::String UIController::getShortcutActionName (int slot)
{
    static constexpr std::array<const char*, numKeySlots> names {
        "Primary", "Secondary", "Reference", "Ghost", "Freeze", "Hold", "Cycle Mode", "Cycle Slope",
        "Cycle Decay", "Cycle Overlap", "Cycle FFT", "Fullscreen", "", "Performance", "View Mode",
        "Spectral Color", "Split View", "Snapshot", "Reference Panel"
    };

    if (slot < 0 || slot >= numKeySlots)
        return {};
    return names[(size_t) slot];
}

void UIController::setCallbacks (Callbacks&& newCallbacks)
{
    callbacks = std::move (newCallbacks);
    // A moved-from std::function is left in an unspecified state, so the source is cleared
    // explicitly.
    newCallbacks = {};
}

bool UIController::handleKeyPress (const juce::KeyPress& key)
{
    // The override comes before the modifier and zero-code checks, so it also receives keys that
    // the slot table would turn away.
    if (keyOverride)
    {
        // Moved out before the call, so a handler that sets a new override keeps it.
        auto handler = std::move (keyOverride);
        keyOverride = nullptr;
        return handler (key);
    }

    const auto modifiers = key.getModifiers();
    if (modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    const int code = key.getKeyCode();
    // Slots without a key hold 0, so a press with code 0 would otherwise match one of them.
    if (code == 0)
        return false;

    // If two slots share a code, the lower slot wins and the other is never reached.
    for (int slot = 0; slot < numKeySlots; ++slot)
    {
        if (slot == unusedSlot || keyCodes[(size_t) slot] != code)
            continue;

        runSlot (slot, modifiers.isShiftDown());
        return true;
    }

    return false;
}

void UIController::runSlot (int slot, bool shiftDown)
{
    auto call = [] (const std::function<void()>& action)
    {
        if (action)
            action();
    };

    switch (slot)
    {
        case 0:  call (shiftDown ? callbacks.togglePrimaryOutput : callbacks.togglePrimary); break;
        case 1:  call (shiftDown ? callbacks.toggleSecondaryOutput : callbacks.toggleSecondary); break;
        case 2:  toggleReferenceListening(); break;
        case 3:  call (callbacks.toggleGhost); break;
        case 4:
            // The new state is the inverse of what the visualiser reports now, so nothing happens
            // until one has been set.
            if (callbacks.setFreeze && visualizerControls != nullptr)
                callbacks.setFreeze (! visualizerControls->isFrozen());
            break;
        case 5:  call (callbacks.toggleHold); break;
        case 6:  call (callbacks.cycleChannelMode); break;
        case 7:  call (callbacks.cycleSlope); break;
        case 8:  call (callbacks.cycleDecay); break;
        case 9:  call (callbacks.cycleOverlap); break;
        case 10: call (callbacks.cycleFftSize); break;
        case 11: call (callbacks.toggleFullscreen); break;
        case 13: call (callbacks.togglePerformance); break;
        case 14: call (callbacks.cycleViewMode); break;
        case 15: call (callbacks.toggleSpectralColour); break;
        case 16: call (callbacks.toggleSplitView); break;
        case 17: call (callbacks.takeSnapshot); break;
        case 18: call (callbacks.toggleReferencePanel); break;
        default: break;
    }
}

void UIController::toggleReferenceListening()
{
    if (callbacks.getPillState && callbacks.setReferenceListening)
        callbacks.setReferenceListening (! callbacks.getPillState().referenceListening);
}

bool UIController::handleKeyStateChanged (bool, bool& ctrlDownOut)
{
    if (! callbacks.isReferenceListenAvailable || ! callbacks.setReferenceListening)
        return false;

    const bool ctrlDown = isCtrlDown != nullptr && isCtrlDown();
    // Queried on every call, but it only matters on a down edge.
    const bool available = callbacks.isReferenceListenAvailable();

    // On X11 a bare Ctrl press arrives as a modifier change and other keys as key-state changes,
    // so one press may be reported more than once: only the edge counts.
    if (ctrlDown && ! ctrlWasDown && available)
        toggleReferenceListening();

    // Stored even while listening is unavailable, so a Ctrl already held when it becomes available
    // does not toggle; Ctrl must be released and pressed again.
    ctrlWasDown = ctrlDown;
    ctrlDownOut = ctrlDown;
    return false;
}

void UIController::pollReferenceAvailability()
{
    if (! callbacks.isReferenceListenAvailable)
        return;

    const bool available = callbacks.isReferenceListenAvailable();
    // Without availabilityReported, a first result of false would equal the initial value and go
    // unreported.
    if (availabilityReported && available == lastReportedAvailability)
        return;

    // Both fields are stored before the callback runs, so a poll made from inside it does not
    // report the same change again.
    lastReportedAvailability = available;
    availabilityReported = true;
    if (callbacks.onReferenceAvailabilityChanged)
        callbacks.onReferenceAvailabilityChanged (available);
}
