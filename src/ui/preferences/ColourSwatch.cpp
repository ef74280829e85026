#include "ui/preferences/ColourSwatch.h"

#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"

namespace
{
constexpr float chipCorner = 3.0f;
constexpr int pickerEdgeGap = 4;

/** The nearest ancestor that is the editor's content root, or null outside an editor. */
juce::Component* findContentRootAncestor (juce::Component& component)
{
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getComponentID() == SkinBackground::contentRootId)
            return parent;

    return nullptr;
}
} // namespace

ColourSwatch::ColourSwatch() = default;

ColourSwatch::~ColourSwatch()
{
    // The picker's call-out box can outlive this chip and still broadcast its last change.
    stopListening();
}

void ColourSwatch::setCurrentColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void ColourSwatch::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> chip (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 2, 0));
    g.setColour (colour);
    g.fillRoundedRectangle (chip, chipCorner);
    g.setColour (currentPalette.swatchOutline);
    g.drawRoundedRectangle (chip, chipCorner, 1.0f);
}

void ColourSwatch::mouseDown (const juce::MouseEvent&)
{
    openPicker();
}

void ColourSwatch::openPicker()
{
    stopListening();

    // No alpha slider and no hex field: trace colours are opaque, and typed text is not needed.
    auto selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showColourAtTop
                                                                | juce::ColourSelector::showSliders
                                                                | juce::ColourSelector::showColourspace,
                                                            pickerEdgeGap);
    selector->setSize (pickerWidth, pickerHeight);
    selector->setCurrentColour (colour, juce::dontSendNotification);
    selector->addChangeListener (this);
    openSelector = selector.get();

    if (auto* root = findContentRootAncestor (*this))
        juce::CallOutBox::launchAsynchronously (std::move (selector), root->getLocalArea (this, getLocalBounds()), root);
    else
        juce::CallOutBox::launchAsynchronously (std::move (selector), getScreenBounds(), nullptr);
}

void ColourSwatch::stopListening()
{
    if (auto* selector = openSelector.getComponent())
        selector->removeChangeListener (this);

    openSelector = nullptr;
}

void ColourSwatch::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);
    if (selector == nullptr)
        return;

    // Several drag steps may arrive as one message; the selector's current colour is the latest.
    colour = selector->getCurrentColour().withAlpha ((juce::uint8) 255);
    if (onColourChanged)
        onColourChanged (colour);
    repaint();
}
