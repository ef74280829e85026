/*
 * Paints the section boxes behind a page's controls and hands out the space inside them. A page's
 * layout calls addSection or addSectionRect, which append to sectionBoxes and return the inner
 * area; layoutRow then cuts label and control pairs from that area, and paint later walks the
 * recorded boxes. The list only grows here, so a page must clear it before laying itself out
 * again, or outdated boxes would stay painted.
 */
#include "ui/preferences/PreferenceTab.h"

#include <cmath>

#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

namespace
{
constexpr int sectionPadding = 8;
constexpr int rowHeight = 30;
constexpr float boxCorner = 4.0f;
constexpr juce::uint8 boxFillAlpha = 0x38;

// The inner size stops at zero: a box 10 px high would otherwise give 10 - 16 = -6.
juce::Rectangle<int> insideOf (juce::Rectangle<int> box)
{
    return { box.getX() + sectionPadding, box.getY() + sectionPadding,
             juce::jmax (0, box.getWidth() - 2 * sectionPadding), juce::jmax (0, box.getHeight() - 2 * sectionPadding) };
}
} // namespace

PreferenceTab::PreferenceTab() = default;
PreferenceTab::~PreferenceTab() = default;

void PreferenceTab::paint (juce::Graphics& g)
{
    const auto outline = currentPalette.outline;

    for (const auto& box : sectionBoxes)
    {
        // addSection records a box of height 0 once the area is used up; there is nothing to draw
        // for it.
        if (box.getWidth() <= 0 || box.getHeight() <= 0)
            continue;

        g.setColour (outline.withAlpha (boxFillAlpha));
        g.fillRoundedRectangle (box.toFloat(), boxCorner);

        // Half a pixel in, so the 1 px line covers whole pixels instead of two half-lit rows.
        const juce::Rectangle<float> edge ((float) box.getX() + 0.5f, (float) box.getY() + 0.5f,
                                           (float) juce::jmax (0, box.getWidth() - 1),
                                           (float) juce::jmax (0, box.getHeight() - 1));
        g.setColour (outline);
        g.drawRoundedRectangle (edge, boxCorner, 1.0f);
    }
}

juce::Rectangle<int> PreferenceTab::addSection (juce::Rectangle<int>& area, int contentHeight)
{
    // With 132 px of content the box takes 148 px; if only 100 px are left it takes those, and the
    // inside shrinks to 84.
    const int height = juce::jlimit (0, area.getHeight(), contentHeight + 2 * sectionPadding);
    const auto box = area.removeFromTop (height);
    sectionBoxes.push_back (box);
    return insideOf (box);
}

juce::Rectangle<int> PreferenceTab::addSectionRect (juce::Rectangle<int> box)
{
    sectionBoxes.push_back (box);
    return insideOf (box);
}

void PreferenceTab::layoutRow (juce::Rectangle<int>& area, juce::Component& label, juce::Component& control, int labelWidth)
{
    auto row = area.removeFromTop (rowHeight);

    // nearbyint rounds halves to even: 110 at 1.15 is 126.5 and becomes 126, like the other pages.
    const auto scaled = (int) std::nearbyint ((float) labelWidth * Typography::textScale);
    // A label wider than the row takes all of it and leaves the control a width of zero.
    label.setBounds (row.removeFromLeft (juce::jlimit (0, row.getWidth(), scaled)));
    control.setBounds (row);
}

void PreferenceTab::styleLabel (juce::Label& label, const juce::Font& font, juce::Colour textColour)
{
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getMinimumHorizontalScale() != 1.0f)
        label.setMinimumHorizontalScale (1.0f);
    label.setColour (juce::Label::textColourId, textColour);
    label.repaint();
}

void styleComboBox (juce::ComboBox& comboBox, juce::Colour textColour, juce::Colour backgroundColour)
{
    comboBox.setColour (juce::ComboBox::textColourId, textColour);
    comboBox.setColour (juce::ComboBox::arrowColourId, textColour);
    comboBox.setColour (juce::ComboBox::backgroundColourId, backgroundColour);
    comboBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    comboBox.repaint();
}
