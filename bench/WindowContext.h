#pragma once

// The context a window's peer paints through: JUCE's own software renderer, as a window gets it
// from JUCE's look-and-feel, or the one the program's look-and-feel hands out. One run of a
// benchmark with both gives a before and after on the same machine at the same load.

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/OrvantisLookAndFeel.h"

inline std::unique_ptr<juce::LowLevelGraphicsContext> makeWindowContext (const juce::Image& image, juce::Point<int> origin,
                                                                         const juce::RectangleList<int>& region,
                                                                         bool throughLookAndFeel)
{
    static const auto lookAndFeel = getSharedLookAndFeel();
    if (throughLookAndFeel)
        return lookAndFeel->lookAndFeel.createGraphicsContext (image, origin, region);
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image, origin, region);
}

inline const char* rendererName (bool throughLookAndFeel)
{
    return throughLookAndFeel ? "look-and-feel's renderer" : "JUCE's renderer";
}
