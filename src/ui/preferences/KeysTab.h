// PLACEHOLDER: the "Keys" page comes later; this holds the working copy of the shortcut keys, the
// controller pointer, the capture cancel and the key-map load that the panel uses.
#pragma once

#include <algorithm>
#include <array>

#include "services/SettingsStore.h"
#include "ui/editor/UIController.h"
#include "ui/preferences/PreferenceTab.h"

/** Shortcut switch and key rebinding. Message thread only. */
class KeysTab : public PreferenceTab
{
public:
    KeysTab() { std::copy (UIController::defaultKeyCodes.begin(), UIController::defaultKeyCodes.end(), keyCodes.begin()); }

    /** The controller's codes (its defaults without a controller) become the working copy. */
    void loadKeyMap()
    {
        const auto& source = controller != nullptr ? controller->keyCodes : UIController::defaultKeyCodes;
        std::copy (source.begin(), source.end(), keyCodes.begin());
    }

    /** Nothing is captured yet, so there is nothing to end. */
    void cancelCapture() {}

    UIController* controller = nullptr;
    std::array<int, SettingsKeys::keySlotCount> keyCodes {};
};
