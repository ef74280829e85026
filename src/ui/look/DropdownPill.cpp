/*
 * Shows a selected entry and lets a click change it through a menu that answers later, from
 * mouseUp by way of createMenu to menuClosed. The setters and mouse events store state and ask for
 * a repaint, and paint works out the whole layout again from the size, the label and the icon.
 * Painting also changes state: tinting alters the drawable and iconTint together, and the two must
 * stay in step. Code that writes the public fields directly has to call repaint itself.
 */
#include "ui/look/DropdownPill.h"

#include "ui/look/ControlPainting.h"
#include "ui/look/PixelAlignedCachedImage.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr juce::uint8 disabledAlpha = 0x4c;
constexpr juce::uint8 dividerAlpha = 0x40;
constexpr float gap = 8.0f;
constexpr float fontHeight = 14.0f;
const juce::String arrowGlyph = juce::String::fromUTF8 ("\xe2\x96\xbe");
}

DropdownPill::DropdownPill (const juce::StringArray& itemsToShow, juce::Colour accent)
    : items (itemsToShow), accentColour (accent)
{
    // The component takes ownership of this raw pointer and deletes it.
    setCachedComponentImage (new PixelAlignedCachedImage (*this));
}

DropdownPill::~DropdownPill() = default;

void DropdownPill::setSelectedIndex (int index)
{
    // The index is stored unchecked: one outside the list leaves the label empty and no menu entry
    // ticked.
    selectedIndex = index;
    repaint();
}

void DropdownPill::setIcon (const juce::String& svgText, float newIconSize)
{
    ControlPainting::loadSvgIcon (icon, svgText);
    iconSize = newIconSize;
    iconTint = juce::Colour (0xff000000);
    repaint();
}

juce::String DropdownPill::getSelectedLabel() const
{
    return juce::isPositiveAndBelow (selectedIndex, items.size()) ? items[selectedIndex] : juce::String();
}

// The hover look follows JUCE's enter and exit events; the pill has no children whose own
// hovering would have to be told apart.
void DropdownPill::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void DropdownPill::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void DropdownPill::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // Unsigned subtraction keeps the difference right when the counter wraps. After a close at
    // 1000, a click at 1199 is ignored and one at 1200 opens the menu.
    if (millisecondClock() - lastMenuCloseTime <= reopenGuardMs)
        return;

    auto menu = createMenu();

    // The menu can outlive the pill (JUCE still calls back, with 0, once the pill is gone): only
    // a weak reference may reach it.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                        [weakThis = juce::WeakReference<DropdownPill> (this)] (int result)
                        {
                            if (auto* pill = weakThis.get())
                                pill->menuClosed (result);
                        });
}

juce::PopupMenu DropdownPill::createMenu() const
{
    juce::PopupMenu menu;
    // Ids start at 1 because the menu reports 0 when it is dismissed without a choice.
    for (int i = 0; i < items.size(); ++i)
        menu.addItem (i + 1, items[i], true, i == selectedIndex);
    return menu;
}

void DropdownPill::menuClosed (int result)
{
    // Taken before the result is looked at, so that a dismissal arms the re-open guard as well as
    // a pick.
    lastMenuCloseTime = millisecondClock();

    if (result <= 0)
        return;

    // The new index is in place before onChange runs, so a listener that reads the pill sees it.
    // Picking the entry already selected also calls onChange.
    selectedIndex = result - 1;
    repaint();

    if (onChange)
        onChange (selectedIndex);
}

void DropdownPill::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto fh = (float) h;
    const auto label = getSelectedLabel();
    const auto font = Typography::makeBoldFont (fontHeight);
    const auto pill = ControlPainting::getPillBounds (w, h);

    // An icon size of 0 or less means the pill's height less 8, so 16 in a pill 24 high.
    const auto side = icon != nullptr ? (iconSize > 0.0f ? iconSize : fh - 8.0f) : 0.0f;
    const auto labelWidth = ControlPainting::getTextWidth (font, label);
    const auto glyphWidth = ControlPainting::getTextWidth (font, arrowGlyph);
    // One gap leads the row and one follows each part: icon, label, divider and glyph. This count
    // must match the spacers added below.
    const int numGaps = icon != nullptr ? 5 : 4;
    const auto fitted = ControlPainting::fittedGap (gap, numGaps, side + labelWidth + 1.0f + glyphWidth, (float) w);

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.items.add (juce::FlexItem (fitted, fh));

    // Positions are kept as indices because adding items can move the array's storage, and each
    // must be read before its part is added.
    const int iconItem = icon != nullptr ? box.items.size() : -1;
    if (icon != nullptr)
        box.items.add (juce::FlexItem (side, side), juce::FlexItem (fitted, fh));

    const int labelItem = box.items.size();
    box.items.add (juce::FlexItem (labelWidth, fh), juce::FlexItem (fitted, fh));
    const int dividerItem = box.items.size();
    box.items.add (juce::FlexItem (1.0f, fh), juce::FlexItem (fitted, fh));
    const int glyphItem = box.items.size();
    box.items.add (juce::FlexItem (glyphWidth, fh), juce::FlexItem (fitted, fh));
    box.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float) w, fh));

    const auto fill = skinFillColour (juce::Colour (currentPalette.controlFill));
    juce::Colour content;

    if (isEnabled())
    {
        if (hovered)
            g.setGradientFill (ControlPainting::makeHoverGradient (fill, (float) (h - 1)));
        else
            g.setColour (fill);

        g.fillRoundedRectangle (pill, ControlPainting::cornerRadius);
        content = accentColour;
    }
    else
    {
        // One dimmed colour serves the outline and, through content, everything drawn inside the
        // pill.
        const auto dim = juce::Colour (currentPalette.textDim).withAlpha (disabledAlpha);
        g.setColour (fill);
        g.fillRoundedRectangle (pill, ControlPainting::cornerRadius);
        g.setColour (dim);
        g.drawRoundedRectangle (pill, ControlPainting::cornerRadius, 1.0f);
        content = dim;
    }

    const auto dividerX = box.items.getReference (dividerItem).currentBounds.getCentreX();
    // withAlpha replaces the alpha instead of multiplying it, so the divider is equally faint on
    // enabled and disabled pills.
    g.setColour (content.withAlpha (dividerAlpha));
    g.drawLine (dividerX, 8.0f, dividerX, fh - 8.0f, 1.0f);

    if (iconItem >= 0)
        ControlPainting::drawTintedIcon (g, *icon, iconTint, content, box.items.getReference (iconItem).currentBounds);

    g.setColour (content);
    g.setFont (font);
    // A label too wide for its box ends in an ellipsis, while the arrow is never shortened that
    // way.
    g.drawText (label, box.items.getReference (labelItem).currentBounds, juce::Justification::centredLeft, true);
    g.drawText (arrowGlyph, box.items.getReference (glyphItem).currentBounds, juce::Justification::centred, false);
}
