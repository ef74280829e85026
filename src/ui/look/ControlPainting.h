#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing steps that the pill-shaped controls share. Message thread only. */
namespace ControlPainting
{
    /** Corner radius of every pill. */
    constexpr float cornerRadius = 4.0f;

    /** The pill outline of a w x h control: inset by half a pixel so 1 px strokes stay sharp. */
    juce::Rectangle<float> getPillBounds (int width, int height) noexcept;

    /** Parses an SVG text into target. Text that is not XML leaves target unchanged and returns
        false; XML that makes no drawable empties it. */
    bool loadSvgIcon (std::unique_ptr<juce::Drawable>& target, const juce::String& svgText);

    /** Re-colours what currently carries tint to colour (icons are authored in black), remembers
        the new tint, and draws the icon centred within area. */
    void drawTintedIcon (juce::Graphics& g, juce::Drawable& icon, juce::Colour& tint,
                         juce::Colour colour, juce::Rectangle<float> area);

    /** The hover gradient of the toggle and dropdown pills: fill brighter by 0.1 at the top, the
        same with red, green and blue halved at bottomY. */
    juce::ColourGradient makeHoverGradient (juce::Colour fill, float bottomY);

    /** Width of text in a font, as the layouts measure it. */
    float getTextWidth (const juce::Font& font, const juce::String& text);

    /** The width of each of numGaps gaps of a control laid out width wide around parts that are
        fixedWidth together: the full gap while there is room, less when the control is narrower,
        0 at the least. A narrow control gives up its gaps before any of its caption. */
    float fittedGap (float gap, int numGaps, float fixedWidth, float width) noexcept;
}
