/*
 * Helpers that hold no state of their own: the calling control keeps its icon and that icon's
 * current tint, and passes both in again for each paint.
 */
#include "ui/look/ControlPainting.h"

namespace ControlPainting
{

juce::Rectangle<float> getPillBounds (int width, int height) noexcept
{
    // A 100 x 24 control gives 99 x 23 starting at 0.5, so a centred 1 px stroke covers whole
    // pixels.
    return { 0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0) };
}

bool loadSvgIcon (std::unique_ptr<juce::Drawable>& target, const juce::String& svgText)
{
    const auto xml = juce::parseXML (svgText);

    if (xml == nullptr)
        return false;

    target = juce::Drawable::createFromSVG (*xml);
    return true;
}

void drawTintedIcon (juce::Graphics& g, juce::Drawable& icon, juce::Colour& tint,
                     juce::Colour colour, juce::Rectangle<float> area)
{
    // Only parts in exactly this colour change, so tint must be what the last call left in this
    // icon.
    icon.replaceColour (tint, colour);
    tint = colour;
    icon.drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

juce::ColourGradient makeHoverGradient (juce::Colour fill, float bottomY)
{
    const auto top = fill.brighter (0.1f);
    const auto bottom = juce::Colour ((juce::uint8) (top.getRed() / 2), (juce::uint8) (top.getGreen() / 2),
                                      (juce::uint8) (top.getBlue() / 2), top.getAlpha());
    return juce::ColourGradient::vertical (top, 0.0f, bottom, bottomY);
}

float getTextWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

float fittedGap (float gap, int numGaps, float fixedWidth, float width) noexcept
{
    if (numGaps <= 0)
        return gap;
    // With a gap of 8, 4 gaps and 100 fixed, width 120 gives 5 and width 200 gives 8.
    return juce::jlimit (0.0f, gap, (width - fixedWidth) / (float) numGaps);
}

} // namespace ControlPainting
