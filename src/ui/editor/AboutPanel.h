#pragma once

// STAND-IN until the about panel is built: an empty panel with its close request.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/SkinBackground.h"

/** The "About" overlay. Message thread only. */
class AboutPanel : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { paintSkinBackground (g, *this); }

    std::function<void()> onClose;
};
