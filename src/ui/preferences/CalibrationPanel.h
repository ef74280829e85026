#pragma once

// STAND-IN until the calibration panel is built: one switch bound to "testSignalEnable" and a
// Close pill, with the close request and hint target the editor uses.

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/common/HintManager.h"
#include "ui/look/PillButton.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"

/** The calibration overlay that drives the test signal. Message thread only. */
class CalibrationPanel : public juce::Component
{
public:
    explicit CalibrationPanel (juce::AudioProcessorValueTreeState& state) : parameters (state)
    {
        setOpaque (true);
        addAndMakeVisible (enableToggle);
        addAndMakeVisible (closeButton);
        closeButton.onClick = [this] { if (onClose) onClose(); };

        if (parameters.getParameter ("testSignalEnable") != nullptr)
            enableAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                parameters, "testSignalEnable", enableToggle);
    }

    ~CalibrationPanel() override { enableAttachment.reset(); }

    void paint (juce::Graphics& g) override
    {
        paintSkinBackground (g, *this);
        g.setColour (currentPalette.titleText);
        g.setFont (Typography::makeBoldFont (16.0f));
        g.drawText ("Calibration", getLocalBounds().reduced (16).removeFromTop (24), juce::Justification::centredLeft);
    }

    void resized() override
    {
        enableToggle.setBounds (16, 56, 200, 28);
        closeButton.setBounds (getWidth() - 96, getHeight() - 44, 80, 28);
    }

    void setHintTarget (HintManager* manager)
    {
        hintTarget = manager;
        addMouseListener (this, true);
    }

    std::function<void()> onClose;

    juce::AudioProcessorValueTreeState& parameters;
    juce::ToggleButton enableToggle { "Test Signal" };
    PillButton closeButton { "Close", currentPalette.controlAccent, 14.0f };
    HintManager* hintTarget = nullptr;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> enableAttachment;
};
