/*
 * Implements a toggle button that can split into an icon zone and a caption part. Mouse handlers
 * record which part is hovered and where the press began; the click handler uses the press
 * position to choose a callback, and painting uses the hovered part to limit the highlight. The
 * width calculations and the painting share the same gaps and icon size, so a change to the layout
 * has to be made in both. Setting an icon replaces its drawable, resets the matching tint and
 * requests a repaint.
 */
#include "ui/look/ToggleButton.h"

#include <cmath>

#include "ui/look/ControlPainting.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
// 76 of 255, so disabled captions and icons are drawn at about 30 percent opacity.
constexpr juce::uint8 disabledAlpha = 0x4c;
constexpr float gap = 8.0f;
/** The divider slot and the gap after it that the icon zone adds between icon and caption. */
constexpr float zoneDividerSlot = 1.0f;
}

ToggleButton::ToggleButton (const juce::String& buttonText, juce::Colour accent, float size)
    : juce::Button (buttonText), accentColour (accent), fontSize (size)
{
    // Suits the plain mode. An owner that turns on custom handling must switch this off, or JUCE's
    // toggle and the inversion in clicked would cancel out.
    setClickingTogglesState (true);
    // The component takes ownership of the cache object, so it is not deleted here.
    setCachedComponentImage (new PixelAlignedCachedImage (*this));
}

ToggleButton::~ToggleButton() = default;

void ToggleButton::setIcon (const juce::String& svgText, float newIconSize)
{
    ControlPainting::loadSvgIcon (icon, svgText);
    iconSize = newIconSize;
    // The tint goes back to black together with the picture, because it describes the colour of a
    // freshly loaded icon.
    iconTint = juce::Colour (0xff000000);
    repaint();
}

void ToggleButton::setInactiveIcon (const juce::String& svgText)
{
    // Empty text has to be handled apart from loading, since it means removal; painting then uses
    // the ordinary icon in both states.
    if (svgText.isEmpty())
        inactiveIcon.reset();
    else
        ControlPainting::loadSvgIcon (inactiveIcon, svgText);

    inactiveIconTint = juce::Colour (0xff000000);
    repaint();
}

void ToggleButton::setIconOnly (const juce::String& svgText)
{
    ControlPainting::loadSvgIcon (iconOnly, svgText);
    iconOnlyTint = juce::Colour (0xff000000);
    repaint();
}

// An explicit size wins; otherwise the icon leaves 8 px of the given height free, so a height of
// 28 gives 20.
float ToggleButton::getIconSide (float heightForAutomatic) const noexcept
{
    return iconSize > 0.0f ? iconSize : heightForAutomatic - 8.0f;
}

int ToggleButton::getIconZoneWidth() const noexcept
{
    if (! iconZoneEnabled)
        return -1;

    // The 16 is a gap of 8 on either side of the icon: a 20 px icon makes a zone of 36. The cast
    // drops any fraction.
    return (int) (getIconSide ((float) getHeight()) + 16.0f);
}

// Adds up the parts at full gaps and rounds up so the caption is not cut. With a 20 px icon and a
// 50 px caption the result is 94, or 103 with the icon zone, whose divider slot and extra gap add
// 9.
int ToggleButton::getIdealWidth() const
{
    if (iconOnly != nullptr)
        return getHeight();

    const auto captionWidth = ControlPainting::getTextWidth (Typography::makeBoldFont (fontSize), getButtonText());

    if (icon != nullptr)
        return (int) std::ceil (getIconSide ((float) getHeight()) + gap + gap + (iconZoneEnabled ? zoneDividerSlot + gap : 0.0f)
                                + captionWidth + gap);

    return (int) std::ceil (captionWidth + 2.0f * gap);
}

int ToggleButton::getMinimumWidth() const
{
    if (iconOnly != nullptr)
        return getHeight();

    const auto captionWidth = ControlPainting::getTextWidth (Typography::makeBoldFont (fontSize), getButtonText());

    if (icon == nullptr)
        return (int) std::ceil (captionWidth + 1.0f);  // centred in the pill, which is 1 px narrower

    const auto side = getIconSide ((float) getHeight());
    // Keeps the two gaps around the icon when there is a zone, because painting does not shrink
    // those. A 20 px icon and a 50 px caption need 87 with the zone and 70 without.
    return (int) std::ceil (iconZoneEnabled ? side + gap + gap + zoneDividerSlot + captionWidth : side + captionWidth);
}

//==============================================================================
void ToggleButton::updateIconHover (int x)
{
    if (! iconZoneEnabled)
        return;

    const auto zone = getIconSide ((float) getHeight()) + 16.0f;

    if (zone <= 0.0f)
        return;

    // The boundary belongs to the caption: with a zone of 36, x 35 is part 0 and x 36 is part 1.
    const int part = (float) x >= zone ? 1 : 0;

    // Repaints only on crossing the boundary, not on every mouse move.
    if (part != hoverPart)
    {
        hoverPart = part;
        repaint();
    }
}

void ToggleButton::mouseMove (const juce::MouseEvent& e)
{
    updateIconHover (e.x);
}

void ToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    // Sets the part on entry too, so the highlight is limited correctly before the first move.
    updateIconHover (e.x);
    juce::Button::mouseEnter (e);
}

void ToggleButton::mouseExit (const juce::MouseEvent& e)
{
    if (hoverPart != -1)
    {
        hoverPart = -1;
        repaint();
    }

    juce::Button::mouseExit (e);
}

void ToggleButton::mouseDown (const juce::MouseEvent& e)
{
    // Remembered because clicked receives only modifier keys. A press at 10 released over the
    // caption therefore still counts as an icon click.
    pressX = e.x;
    juce::Button::mouseDown (e);
}

void ToggleButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (! customClickHandling)
    {
        juce::Button::clicked();
        return;
    }

    // Tested before the zone, so a shift or alt click on the icon calls onModifiedClick and leaves
    // the toggle state alone.
    if (modifiers.isShiftDown() || modifiers.isAltDown())
    {
        if (onModifiedClick)
            onModifiedClick();
        return;
    }

    const auto zone = getIconZoneWidth();

    if (iconZoneEnabled && zone > 0 && pressX < zone)
    {
        if (onIconClick)
            onIconClick();
        return;
    }

    // A click notification here would lead back into clicked. The state changes before onTextClick
    // runs, so the callback reads the new value.
    setToggleState (! getToggleState(), juce::dontSendNotification);

    if (onTextClick)
        onTextClick();
}

//==============================================================================
void ToggleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = getWidth(), h = getHeight();
    const auto h1 = (float) juce::jmax (h - 1, 0);
    const auto pill = ControlPainting::getPillBounds (w, h);
    // With an icon zone or the icon-active look the owner's flag decides, and the toggle state has
    // no effect on the drawing.
    const bool on = (iconZoneEnabled || iconActiveLook) ? active : getToggleState();
    const auto zone = getIconSide ((float) h) + 16.0f;
    const bool zoneShown = iconZoneEnabled && zone > 0.0f;
    const auto outline = juce::Colour (currentPalette.outline);

    if (framed)
    {
        g.setColour (juce::Colour (currentPalette.panel));
        g.fillRoundedRectangle (pill, ControlPainting::cornerRadius);
    }

    if (shouldDrawButtonAsHighlighted)
    {
        // Restores the full clip region at the end of this block; otherwise the outline, icon and
        // caption would be cut to the hovered part.
        juce::Graphics::ScopedSaveState clip (g);

        if (zoneShown && hoverPart >= 0)
        {
            const auto split = juce::roundToInt (zone);
            g.reduceClipRegion (hoverPart == 0 ? juce::Rectangle<int> (0, 0, split, h)
                                               : juce::Rectangle<int> (split, 0, w - split, h));
        }

        g.setGradientFill (ControlPainting::makeHoverGradient (skinFillColour (juce::Colour (currentPalette.controlFill)), h1));
        g.fillRoundedRectangle (pill, ControlPainting::cornerRadius);
    }

    // Drawn after the panel and hover fills, which would otherwise cover the line.
    if ((shouldDrawButtonAsHighlighted && iconZoneEnabled) || framed)
    {
        g.setColour (outline);
        g.drawRoundedRectangle (pill, ControlPainting::cornerRadius, 1.0f);
    }

    juce::Colour captionColour, iconColour;

    if (! isEnabled())
    {
        captionColour = iconColour = juce::Colour (currentPalette.textDim).withAlpha (disabledAlpha);
    }
    else
    {
        const auto resting = shouldDrawButtonAsHighlighted ? juce::Colour (currentPalette.controlAccent)
                                                           : juce::Colour (currentPalette.textDim);
        captionColour = on ? juce::Colour (currentPalette.text) : resting;
        iconColour = on ? accentColour : resting;
    }

    // An icon-only button ends here, so its caption and any side icon are not drawn. At height 28
    // the inset is 0.28 times 27, about 7.6 px per side.
    if (iconOnly != nullptr)
    {
        ControlPainting::drawTintedIcon (g, *iconOnly, iconOnlyTint, iconColour, pill.reduced (0.28f * h1));
        return;
    }

    const auto font = Typography::makeBoldFont (fontSize);
    g.setFont (font);

    if (icon == nullptr)
    {
        g.setColour (captionColour);
        g.drawText (getButtonText(), pill, juce::Justification::centred, true);
        return;
    }

    const auto fh = (float) h;
    const auto side = getIconSide (h1);
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    box.alignItems = juce::FlexBox::AlignItems::center;
    // Narrower than its ideal width, the button gives up the gaps after the icon zone (all of
    // them without one); icon, zone and caption keep their widths.
    const auto captionWidth = ControlPainting::getTextWidth (font, getButtonText());
    const auto fixedWidth = side + captionWidth + (iconZoneEnabled ? gap + gap + zoneDividerSlot : 0.0f);
    // The count is the number of gaps that may shrink: the two around the caption with a zone, or
    // all three without. It must match the items added below.
    const auto captionGap = ControlPainting::fittedGap (gap, iconZoneEnabled ? 2 : 3, fixedWidth, (float) w);
    const auto zoneGap = iconZoneEnabled ? gap : captionGap;
    box.items.add (juce::FlexItem (zoneGap, fh), juce::FlexItem (side, side), juce::FlexItem (zoneGap, fh));

    if (iconZoneEnabled)
        box.items.add (juce::FlexItem (zoneDividerSlot, fh), juce::FlexItem (captionGap, fh));

    // The caption and its trailing gap go last in both layouts, so the caption is found at size
    // minus 2, while the icon is always item 1.
    box.items.add (juce::FlexItem (captionWidth, fh), juce::FlexItem (captionGap, fh));
    box.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float) w, fh));

    auto* drawable = (! on && inactiveIcon != nullptr) ? inactiveIcon.get() : icon.get();
    // Each drawable keeps its own tint, so the pair must be chosen together; drawable is never
    // null here, as a missing icon has already returned.
    auto& tint = drawable == inactiveIcon.get() ? inactiveIconTint : iconTint;
    ControlPainting::drawTintedIcon (g, *drawable, tint, iconColour, box.items.getReference (1).currentBounds);

    g.setColour (captionColour);
    g.drawText (getButtonText(), box.items.getReference (box.items.size() - 2).currentBounds,
                juce::Justification::centredLeft, true);

    if (zoneShown)
    {
        g.setColour (outline);
        // Runs from 8 px below the top to 8 px above the bottom, so from 8 to 20 at height 28.
        // Below height 16 the clamp leaves it with no length.
        g.drawVerticalLine (juce::roundToInt (zone), 8.0f, (float) (juce::jmax (h - 16, 0) + 8));
    }
}
