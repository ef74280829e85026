#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of the settings panel's pages: the three operations through which the panel restyles,
    reverts and resets every page, the rounded section boxes painted behind a page's controls, and
    the row layout the pages share. A page records its boxes while it lays itself out, so they always
    match its current size.

    Message thread only. */
class PreferenceTab : public juce::Component
{
public:
    PreferenceTab();
    ~PreferenceTab() override;

    void paint (juce::Graphics& g) override;

    /** Re-applies the current palette and the text scale to the page's controls; changes no value. */
    virtual void refreshStyle() {}
    /** Puts back what the page found when it was built: controls, live objects and own settings. */
    virtual void revertChanges() {}
    /** Sets and applies the page's factory values and tells the editor through the callbacks. */
    virtual void resetToDefaults() {}

    /** Takes contentHeight + 16 px (at most what is left) from the top of area, records it as a box
        and returns its inside, 8 px in on every side. */
    juce::Rectangle<int> addSection (juce::Rectangle<int>& area, int contentHeight);

    /** Records a box laid out by the caller (boxes side by side) and returns its inside. */
    juce::Rectangle<int> addSectionRect (juce::Rectangle<int> box);

    /** Takes a row of up to 30 px from the top of area: the label labelWidth x the text scale wide
        (rounded half to even, at most the row) at the left, the control over the rest. */
    static void layoutRow (juce::Rectangle<int>& area, juce::Component& label, juce::Component& control, int labelWidth);

    const std::vector<juce::Rectangle<int>>& getSectionBoxes() const noexcept { return sectionBoxes; }

    /** The pages' label style: the font and an unsqueezed width, each set only when it differs (so
        an unchanged label is not laid out again), and the text colour; then a repaint. */
    static void styleLabel (juce::Label& label, const juce::Font& font, juce::Colour textColour);

protected:
    /** The boxes of the current layout, in page coordinates; each resized starts by clearing it. */
    std::vector<juce::Rectangle<int>> sectionBoxes;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferenceTab)
};

/** The pages' combo-box look: text and arrow in textColour, the given background, no outline. */
void styleComboBox (juce::ComboBox& comboBox, juce::Colour textColour, juce::Colour backgroundColour);
