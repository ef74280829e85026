/*
 * Turns a mouse drag into a stream of small horizontal steps for onDrag and draws the grip as a
 * thin line. mouseDown sets the reference position, and each mouseDrag reports the distance from
 * it and then moves it along.
 */
#include "ui/editor/PanelDivider.h"

#include "ui/look/ThemePalette.h"

PanelDivider::PanelDivider()
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

float PanelDivider::unscaledScreenX (const juce::MouseEvent& e)
{
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const float x = e.getScreenPosition().toFloat().x;
    return juce::approximatelyEqual (scale, 1.0f) ? x : x / scale;
}

void PanelDivider::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PanelDivider::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PanelDivider::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    lastX = unscaledScreenX (e);
    repaint();
}

void PanelDivider::mouseDrag (const juce::MouseEvent& e)
{
    const float x = unscaledScreenX (e);
    // Moving from 400 to 390 reports +10. Since lastX follows every event, the steps add up to the
    // whole movement and the receiver must accumulate them.
    if (onDrag)
        onDrag (lastX - x);
    lastX = x;
}

void PanelDivider::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

void PanelDivider::paint (juce::Graphics& g)
{
    if (getHeight() <= 0)
        return;

    // Either flag is enough for the highlight, so it lasts through a drag whatever the hover
    // state.
    g.setColour (hovered || dragging ? currentPalette.primaryTrace.withAlpha ((juce::uint8) 0x73)
                                     : currentPalette.outline);
    // At a width of 5 the line falls on column 2, the middle one.
    g.fillRect (getWidth() / 2, 0, 1, getHeight());
}
