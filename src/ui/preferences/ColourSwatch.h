#pragma once

#include <functional>

#include <juce_gui_extra/juce_gui_extra.h>

/** A colour chip that opens a colour picker when pressed and reports what the user picks, live
    while the picker's controls are dragged. The picker sits in a call-out box attached to the
    editor's content root, so it stays inside the editor's window and above the settings panel.

    The call-out box is modal and may outlive the swatch (the settings panel can close under it);
    the swatch therefore watches the picker through a safe pointer and stops listening when it goes.

    Message thread only. */
class ColourSwatch : public juce::Component,
                     public juce::ChangeListener
{
public:
    ColourSwatch();
    ~ColourSwatch() override;

    /** Shows a colour without reporting it (the owner's way to refresh the chip). */
    void setCurrentColour (juce::Colour newColour);
    juce::Colour getCurrentColour() const noexcept { return colour; }

    /** Called with every colour picked, always opaque. */
    std::function<void (juce::Colour)> onColourChanged;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    /** Takes the colour of the picker that sent the change. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The picker opened last, while it is still open; null otherwise. */
    juce::ColourSelector* getOpenSelector() const noexcept { return openSelector.getComponent(); }

    static constexpr int pickerWidth = 200;
    static constexpr int pickerHeight = 260;

private:
    void openPicker();
    void stopListening();

    juce::Colour colour;
    juce::Component::SafePointer<juce::ColourSelector> openSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourSwatch)
};
