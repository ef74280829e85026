#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** Covers the content root behind an open panel, draws nothing, and turns a click outside the
    panel into onClick (which closes it). Message thread only. */
class PanelBackdrop : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick)
            onClick();
    }

    /** Clicks here reach what lies below (the header, whose pills switch between the panels). */
    bool hitTest (int x, int y) override { return ! passThroughArea.contains (x, y); }

    std::function<void()> onClick;
    juce::Rectangle<int> passThroughArea;
};
