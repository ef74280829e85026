#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The 1 px separator line between groups of controls in the bars and the reference strip. It
    never takes mouse clicks; its owner positions it.

    Message thread only. */
class VerticalDivider : public juce::Component
{
public:
    VerticalDivider();

    void paint (juce::Graphics& g) override;

    float verticalInset = 8.0f;
    float horizontalMargin = 4.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalDivider)
};
