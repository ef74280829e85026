#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The on/off control of the footer, the reference strip and the analyser's full-screen switch:
    a caption alone, an SVG icon alone, or an icon beside a caption. With the icon zone on, the
    icon part is its own click zone, divided from the caption by a short line. Under custom click
    handling a press on the icon zone, on the caption, and a shift or alt click each call their
    own callback; otherwise it is a plain JUCE toggle button.

    Message thread only. */
class ToggleButton : public juce::Button
{
public:
    ToggleButton (const juce::String& text, juce::Colour accentColour, float fontSize);
    ~ToggleButton() override;

    /** The icon beside the caption, authored in black; unparsable text keeps the old one.
        iconSize 0 sizes it from the height. */
    void setIcon (const juce::String& svgText, float iconSize);
    /** The icon shown instead while the button is not on; empty text removes it. */
    void setInactiveIcon (const juce::String& svgText);
    /** The glyph of an icon-alone button. */
    void setIconOnly (const juce::String& svgText);

    /** -1 with the icon zone off; else the icon side plus 16. */
    int getIconZoneWidth() const noexcept;
    int getIdealWidth() const;
    /** The narrowest width that shows the whole caption: the ideal width without the gaps that
        paint gives up first. */
    int getMinimumWidth() const;

    /** -1 none, 0 the icon zone, 1 the caption part. */
    int getHoverPart() const noexcept { return hoverPart; }

    /** Called under custom click handling only: a caption click (after the state was inverted),
        an icon-zone click, and a shift or alt click. Without custom handling a click toggles the
        button and calls juce::Button::onClick as JUCE does. */
    std::function<void()> onTextClick, onIconClick, onModifiedClick;

    juce::Colour accentColour;
    float fontSize;

    /** Owners set these directly (switching JUCE's click toggling off with custom handling) and
        repaint. */
    bool customClickHandling = false;
    bool iconZoneEnabled = false;
    bool framed = false;
    /** The "on" look of buttons with an icon zone or the icon-active look, independent of the
        toggle state; it also picks the icon (the inactive one while clear). */
    bool active = false;
    /** The lit look follows active rather than the toggle state, without an icon zone. */
    bool iconActiveLook = false;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

protected:
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    float getIconSide (float heightForAutomatic) const noexcept;
    void updateIconHover (int x);

    int pressX = 0;
    std::unique_ptr<juce::Drawable> iconOnly;
    juce::Colour iconOnlyTint { 0xff000000 };
    std::unique_ptr<juce::Drawable> icon, inactiveIcon;
    float iconSize = 0.0f;
    juce::Colour iconTint { 0xff000000 }, inactiveIconTint { 0xff000000 };
    int hoverPart = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButton)
};
