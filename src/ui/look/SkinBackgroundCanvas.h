#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/look/SkinAnimations.h"

/** How the background pictures and their live layers are placed: shared by the still renders and
    the animated frames. */
namespace SkinBackgroundCanvas
{
    // The pictures are centred and fill their area, cropping what overflows (the canvas is 16:9,
    // the window rarely is).
    inline const juce::RectanglePlacement fillPlacement (juce::RectanglePlacement::centred
                                                         | juce::RectanglePlacement::fillDestination);

    inline const juce::Rectangle<float> designCanvas (0.0f, 0.0f, SkinAnimations::canvasWidth, SkinAnimations::canvasHeight);
}
