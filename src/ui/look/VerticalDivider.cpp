/*
 * Paints a vertical one-pixel line in the outline colour, and nothing when the insets use up the
 * height.
 */
#include "ui/look/VerticalDivider.h"

#include "ui/look/ThemePalette.h"

VerticalDivider::VerticalDivider()
{
    setInterceptsMouseClicks (false, false);
}

void VerticalDivider::paint (juce::Graphics& g)
{
    const auto lineHeight = (float) getHeight() - 2.0f * verticalInset;

    if (lineHeight <= 0.0f)
        return;

    // The cast drops the fraction to land on a whole pixel: width 11 gives 5.5, so x is 5.
    const auto x = (int) (horizontalMargin + juce::jmax ((float) getWidth() - 2.0f * horizontalMargin, 0.0f) / 2.0f);
    g.setColour (juce::Colour (currentPalette.outline));
    g.fillRect (juce::Rectangle<float> ((float) x, verticalInset, 1.0f, lineHeight));
}
