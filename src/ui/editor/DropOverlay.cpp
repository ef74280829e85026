/*
 * Dims the content beneath it with a translucent wash, then draws an accent frame and a centred
 * caption, while mouse events pass through to the components below.
 */
#include "ui/editor/DropOverlay.h"

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

DropOverlay::DropOverlay (juce::String overlayText) : text (std::move (overlayText))
{
    setInterceptsMouseClicks (false, false);
}

void DropOverlay::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.background.withAlpha ((juce::uint8) 0x99));

    // The frame keeps 6 pixels clear on each side; a component only 10 wide gets a frame of width
    // 0 instead of -2.
    const juce::Rectangle<float> frame (6.0f, 6.0f, (float) juce::jmax (0, getWidth() - 12),
                                        (float) juce::jmax (0, getHeight() - 12));
    g.setColour (currentPalette.accent.withAlpha ((juce::uint8) 0x14));
    g.fillRoundedRectangle (frame, 4.0f);
    g.setColour (currentPalette.accent);
    g.drawRoundedRectangle (frame, 4.0f, 2.0f);

    // The bold style of the embedded face: makeBoldFont scales by the text scale like the rest.
    g.setColour (currentPalette.textBright);
    g.setFont (Typography::makeBoldFont (14.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred);
}
