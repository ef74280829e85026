#include "ui/views/scope/ScopeCursors.h"

namespace ScopeCursors
{
juce::MouseCursor makeDraggingHand()
{
    // A closed hand seen from the back: four knuckles over the palm, thumb to the left.
    juce::Path hand;
    hand.addRoundedRectangle (3.5f, 6.5f, 10.0f, 8.0f, 3.0f);
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRectangle (4.0f + 2.4f * (float) i, 4.0f, 2.4f, 5.0f, 1.2f);
    hand.addRoundedRectangle (1.5f, 8.0f, 4.0f, 3.0f, 1.5f);

    juce::Image image (juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillPath (hand);
        g.setColour (juce::Colours::black);
        g.strokePath (hand, juce::PathStrokeType (1.0f));
    }
    return juce::MouseCursor (image, 8, 8);
}
} // namespace ScopeCursors
