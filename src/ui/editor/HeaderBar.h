#pragma once

// STAND-IN until the header bar is built: the logo, the preset, CAL, snapshot, settings and help
// pills in a plain row, and the callbacks and operations the editor uses.

#include <functional>

#include "services/PresetManager.h"
#include "ui/common/HintManager.h"
#include "ui/look/Logo.h"
#include "ui/look/PillButton.h"
#include "ui/look/SkinBackground.h"
#include "ui/look/ThemePalette.h"
#include "ui/look/VerticalDivider.h"

/** The 40 px top bar. Message thread only. */
class HeaderBar : public juce::Component
{
public:
    HeaderBar (std::function<void()> onSettings, std::function<void()> onCalibration)
    {
        addAndMakeVisible (logo);
        logo.onHotspotClick = [this] { if (onLogoHotSpotClicked) onLogoHotSpotClicked(); };
        logo.onAnimationToggled = [this] (bool on) { if (onLogoAnimationToggled) onLogoAnimationToggled (on); };

        for (auto* p : { &presetPill, &calPill, &snapshotPill, &settingsPill, &helpPill })
        {
            p->setClickingTogglesState (false);  // actions, not switches
            p->setToggleState (false, juce::dontSendNotification);
            addAndMakeVisible (*p);
        }
        addAndMakeVisible (divider);
        divider.setInterceptsMouseClicks (false, false);

        calPill.onClick = std::move (onCalibration);
        settingsPill.onClick = std::move (onSettings);
        snapshotPill.onClick = [this] { if (onSnapshot) onSnapshot(); };
        helpPill.onClick = [this] { if (onAbout) onAbout(); };
    }

    void paint (juce::Graphics& g) override { paintSkinBackground (g, *this); }

    void resized() override
    {
        auto area = getLocalBounds().withSizeKeepingCentre (getWidth(), juce::jmin (28, getHeight()));
        for (auto* p : { &helpPill, &settingsPill, &snapshotPill, &calPill })
        {
            p->setBounds (area.removeFromRight (p->getIdealWidth()));
            area.removeFromRight (8);
        }
        divider.setBounds (area.removeFromRight (12));
        presetPill.setBounds (area.removeFromRight (juce::jmax (80, presetPill.getIdealWidth())));
        logo.setBounds (area);
    }

    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    void setPresetManager (PresetManager* manager)
    {
        presetManager = manager;
        updatePresetLabel();
    }

    /** The preset pill shows the current name, with "*" while the preset is modified. */
    void updatePresetLabel()
    {
        if (presetManager == nullptr)
            return;

        auto text = presetManager->getCurrentPresetName();
        if (presetManager->isDirty())
            text << "*";

        if (text != presetPill.getButtonText())
        {
            presetPill.setButtonText (text);
            resized();
        }
    }

    void setUpdateAvailable (bool available, const juce::String& version)
    {
        if (available == updateAvailable && version == latestVersion)
            return;
        updateAvailable = available;
        latestVersion = version;
        repaint();
    }

    std::function<void()> onLogoHotSpotClicked;
    std::function<void (bool)> onLogoAnimationToggled;
    std::function<void()> onAbout;
    std::function<void()> onCheckForUpdates;
    std::function<void()> onManual;
    std::function<void()> onAudioSettings;
    std::function<void()> onSavePresetRequested;
    std::function<void (const juce::String&)> onPresetLoaded;
    std::function<void()> onSnapshot;

    HintManager* hintManager = nullptr;
    PresetManager* presetManager = nullptr;
    Logo logo;
    PillButton presetPill { "Init", currentPalette.controlAccent, 14.0f };
    VerticalDivider divider;
    PillButton calPill { "CAL", currentPalette.controlAccent, 14.0f };
    PillButton snapshotPill { "SNAPSHOT", currentPalette.controlAccent, 14.0f };
    PillButton settingsPill { "SETTINGS", currentPalette.controlAccent, 14.0f };
    PillButton helpPill { "Help", currentPalette.controlAccent, 14.0f };
    bool updateAvailable = false;
    juce::String latestVersion;
};
