#pragma once

#include <juce_graphics/juce_graphics.h>

/** The live layers of the seven themed backgrounds, drawn on the 1600 x 900 design canvas over the
    theme's picture. The skin background maps the canvas onto the picture area and calls paint with
    the wall-clock time while animation is on, and bakes the time-0 frame into the still picture
    otherwise. Message thread (paint code). */
namespace SkinAnimations
{
    /** The design canvas that paint draws on. */
    inline constexpr float canvasWidth = 1600.0f;
    inline constexpr float canvasHeight = 900.0f;

    /** True for the themes with a live layer: 3 to 9. */
    bool isAnimatedTheme (int themeId) noexcept;

    /** Draws the theme's live layer at that time (seconds) and intensity; nothing when the intensity
        is 0 or below, or for a theme without a live layer. */
    void paint (juce::Graphics& g, int themeId, double timeSeconds, float intensity);
}
