#pragma once

// STAND-IN until the settings panel is built: its callbacks, its close paths and the operations
// the editor calls; it shows a title and a Close pill only.

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/look/PillButton.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/Typography.h"
#include "ui/views/meters/StereoMeteringPanel.h"

class ISpectrumDisplaySettings;
class IOscilloscopeControls;
class SpectrumAnalyzer;
class UIController;

/** The settings overlay. Message thread only. */
class PreferencePanel : public juce::Component
{
public:
    PreferencePanel (ISpectrumDisplaySettings& displaySettings, juce::AudioProcessorValueTreeState& state,
                     SpectrumAnalyzer& analyser, IOscilloscopeControls* scope, std::function<void()> themeRefresh)
        : settings (displaySettings), onThemeRefresh (std::move (themeRefresh)), parameters (state),
          spectrum (analyser), scopeControls (scope)
    {
        setOpaque (true);
        closePill.onClick = [this] { cancelAndClose(); };
        addAndMakeVisible (closePill);
    }

    void paint (juce::Graphics& g) override
    {
        paintSkinBackground (g, *this);
        g.setColour (currentPalette.titleText);
        g.setFont (Typography::makeBoldFont (16.0f));
        g.drawText ("Settings", getLocalBounds().reduced (16).removeFromTop (24), juce::Justification::centredLeft);
    }

    void resized() override { closePill.setBounds (getWidth() - 96, getHeight() - 44, 80, 28); }

    void setKeyController (UIController* controller) noexcept { keyController = controller; }
    void loadKeyMap() {}

    /** Leaves without saving. */
    void cancelAndClose()
    {
        if (onClose)
            onClose();
    }

    /** Follows a text-scale change made while the panel is open. */
    void applyTextScale()
    {
        textSizeChoice = Typography::textScale >= 1.225f ? 3 : (Typography::textScale >= 1.075f ? 2 : 1);
        resized();
        repaint();
    }

    std::function<void()> onSaved, onClose, onTraceColoursChanged;
    std::function<void (float)> onUiScaleChanged, onTextScaleChanged;
    std::function<void (bool)> onHighDpiChanged, onRendererChanged, onFollowNyquistChanged;
    std::function<void (GoniometerMode)> onGoniometerModeChanged;
    std::function<void (bool)> onBandHintsChanged, onPianoKeysChanged;
    std::function<void (float, float)> onLufsScaleChanged;
    std::function<void (float)> onLufsTargetChanged;
    std::function<void (bool)> onLufsResetOnPlayChanged;
    std::function<void (int)> onLufsUnitChanged;

    ISpectrumDisplaySettings& settings;
    std::function<void()> onThemeRefresh;
    int textSizeChoice = 1;

private:
    juce::AudioProcessorValueTreeState& parameters;
    SpectrumAnalyzer& spectrum;
    IOscilloscopeControls* scopeControls;
    UIController* keyController = nullptr;
    PillButton closePill { "Cancel", currentPalette.controlAccent, 14.0f };
};
