/*
 * Draws a toggling pill that shows either a bold caption or a tinted icon. Clicks flip the toggle
 * state, and paintButton reads that state, the enabled state and the hover flag on each paint to
 * choose its colours. A loaded icon takes the caption's place both in painting and in
 * getIdealWidth, whose answer then follows the current height, so the height must be set first.
 */
#include "ui/look/PillButton.h"

#include <cmath>

#include "ui/look/ControlPainting.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr juce::uint8 onFillAlpha = 0x2e;
constexpr juce::uint8 disabledAlpha = 0x4c;
constexpr float sidePadding = 8.0f;
}

PillButton::PillButton (const juce::String& buttonText, juce::Colour accent, float size)
    : juce::Button (buttonText), accentColour (accent), fontSize (size)
{
    setClickingTogglesState (true);
    // The component owns its cached image, so nothing here deletes it.
    setCachedComponentImage (new PixelAlignedCachedImage (*this));
    repaint();
}

PillButton::~PillButton() = default;

void PillButton::setIcon (const juce::String& svgText)
{
    ControlPainting::loadSvgIcon (icon, svgText);
    // Starts again from black with each new icon, as paintButton hands this to drawTintedIcon
    // beside the colour it wants.
    iconTint = juce::Colour (0xff000000);
    repaint();
}

int PillButton::getIdealWidth() const
{
    if (icon != nullptr)
        return getHeight();

    const auto captionWidth = ControlPainting::getTextWidth (Typography::makeBoldFont (fontSize), getButtonText());
    // Rounded up so the caption keeps its full width: 30.2 + 16 = 46.2 gives 47.
    return (int) std::ceil (captionWidth + 2.0f * sidePadding);
}

void PillButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = getWidth(), h = getHeight();
    const bool on = getToggleState();
    const auto font = Typography::makeBoldFont (fontSize);

    auto fill = skinFillColour (juce::Colour (currentPalette.controlFill));
    // Replaces the skin fill instead of tinting it; at 46 of 255 the pill is about 18% opaque.
    if (on)
        fill = accentColour.withAlpha (onFillAlpha);

    juce::Colour content;

    // Disabled, the button gets no pill behind its content.
    if (! isEnabled())
    {
        content = accentColour.withAlpha (disabledAlpha);
    }
    else
    {
        const auto pill = ControlPainting::getPillBounds (w, h);

        if (shouldDrawButtonAsHighlighted)
        {
            const auto c = fill.brighter (0.1f);
            g.setGradientFill (juce::ColourGradient::vertical (c.brighter (0.06f), 0.0f, c.darker (0.14f), (float) (h - 1)));
        }
        else
        {
            g.setColour (fill);
        }

        g.fillRoundedRectangle (pill, ControlPainting::cornerRadius);
        content = accentColour;
    }

    const auto fh = (float) h;
    // The icon is a square 16 less than the height: a height of 28 gives 12 by 12.
    const juce::FlexItem contentItem = icon != nullptr ? juce::FlexItem (fh - 16.0f, fh - 16.0f)
                                                       : juce::FlexItem (ControlPainting::getTextWidth (font, getButtonText()), fh);
    const auto padding = ControlPainting::fittedGap (sidePadding, 2, contentItem.width, (float) w);
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.items.add (juce::FlexItem (padding, fh), contentItem, juce::FlexItem (padding, fh));
    box.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float) w, fh));
    // Item 1 is the content, between the two paddings.
    const auto area = box.items.getReference (1).currentBounds;

    if (icon != nullptr)
    {
        ControlPainting::drawTintedIcon (g, *icon, iconTint, content, area);
        return;
    }

    g.setColour (on ? juce::Colour (currentPalette.textBright) : content);
    g.setFont (font);
    g.drawText (getButtonText(), area, juce::Justification::centred, true);
}
