#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The 5 px grip between the view and the metering column: dragging it reports the horizontal
    movement in screen pixels, positive to the left. Message thread only. */
class PanelDivider : public juce::Component
{
public:
    PanelDivider();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    std::function<void (float)> onDrag;

    bool isHovered() const noexcept { return hovered; }
    bool isDragging() const noexcept { return dragging; }

    /** A screen x in the Desktop's unscaled pixels. */
    static float unscaledScreenX (const juce::MouseEvent& e);

private:
    float lastX = 0.0f;
    bool hovered = false;
    bool dragging = false;
};
