#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The rounded push or toggle button the bars and panels build by the dozen: a centred caption or
    SVG icon over a rounded fill that turns into a tinted accent while the button is on. Its on/off
    state is JUCE's toggle state; owners react through JUCE's onClick.

    Message thread only. */
class PillButton : public juce::Button
{
public:
    PillButton (const juce::String& text, juce::Colour accentColour, float fontSize);
    ~PillButton() override;

    /** Replaces the icon by the SVG text, authored in black; unparsable text keeps the old icon. */
    void setIcon (const juce::String& svgText);

    /** The height for an icon button, else the caption width in the bold font plus 16. */
    int getIdealWidth() const;

    juce::Colour accentColour;
    float fontSize;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    /** The colour the icon's black parts carry now, so that each paint re-colours them once. */
    juce::Colour iconTint { 0xff000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillButton)
};
