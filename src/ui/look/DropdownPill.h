#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The compact choice control of the footer and the hint bar: a pill showing the selected entry
    of a list, optionally an icon before it, and the glyph "▾" after a thin divider. A click opens
    a popup menu of all entries with the current one ticked.

    Message thread only. */
class DropdownPill : public juce::Component
{
public:
    DropdownPill (const juce::StringArray& items, juce::Colour accentColour);
    ~DropdownPill() override;

    /** Selects without calling onChange: for applying saved state and keeping pills in step. */
    void setSelectedIndex (int index);

    /** An icon before the label, authored in black; unparsable text keeps the old one. */
    void setIcon (const juce::String& svgText, float iconSize);

    bool hasIcon() const noexcept { return icon != nullptr; }
    float getIconSize() const noexcept { return iconSize; }

    /** The entry at the selected index, or "" when the index lies outside the list. */
    juce::String getSelectedLabel() const;

    /** The menu a click opens: every entry with id index + 1, the selected one ticked. */
    juce::PopupMenu createMenu() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Called with the new index after a pick from the menu. */
    std::function<void (int)> onChange;

    juce::StringArray items;
    juce::Colour accentColour;
    int selectedIndex = 0;

    /** The millisecond clock of the re-open guard; tests replace it. */
    std::function<juce::uint32()> millisecondClock = [] { return juce::Time::getMillisecondCounter(); };

    /** A click this soon after the menu closed is the click that closed it: it must not re-open. */
    static constexpr juce::uint32 reopenGuardMs = 199;

private:
    void menuClosed (int result);

    juce::uint32 lastMenuCloseTime = 0;
    bool hovered = false;
    std::unique_ptr<juce::Drawable> icon;
    float iconSize = 0.0f;
    juce::Colour iconTint { 0xff000000 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (DropdownPill)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropdownPill)
};
