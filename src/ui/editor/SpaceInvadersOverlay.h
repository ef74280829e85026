#pragma once

// STAND-IN until the mini game is built: a full-size overlay that closes on Escape.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/ThemePalette.h"

/** The arcade game behind the logo's hot-spot. Message thread only. */
class SpaceInvadersOverlay : public juce::Component
{
public:
    SpaceInvadersOverlay()
    {
        setOpaque (true);
        setWantsKeyboardFocus (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (currentPalette.background); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::escapeKey && onClose)
            onClose();
        return true;
    }

    std::function<void()> onClose;
};
