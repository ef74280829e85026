#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/look/PillButton.h"
#include "ui/look/ThemePalette.h"
#include "ui/preferences/KeysTab.h"
#include "ui/preferences/LookTab.h"
#include "ui/preferences/MetersTab.h"
#include "ui/preferences/RefLinesTab.h"
#include "ui/preferences/SpectrumTab.h"
#include "ui/preferences/SystemTab.h"
#include "ui/preferences/TracesTab.h"
#include "ui/views/meters/StereoMeteringPanel.h"

class ISpectrumDisplaySettings;
class IOscilloscopeControls;
class SpectrumAnalyzer;
class UIController;

/** The "Settings" overlay: seven pages behind a row of page buttons, with Save, Cancel and Reset.
    The pages edit the live analyser, scope, meters and look at once; the panel is the transaction
    around them. Save writes what the pages leave unsaved (analyser settings, theme, shortcut keys);
    Cancel has every page restore what it found when the panel was built; Reset has every page load
    its factory values and writes the analyser settings and the theme, and stays open.

    The editor builds a new panel for each opening and assigns the callback members afterwards; the
    pages hold their addresses, so a late assignment still reaches them. Message thread only. */
class PreferencePanel : public juce::Component
{
public:
    PreferencePanel (ISpectrumDisplaySettings& displaySettings, juce::AudioProcessorValueTreeState& parameterState,
                     SpectrumAnalyzer& analyser, IOscilloscopeControls* scope, std::function<void()> themeRefresh);
    ~PreferencePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows page index (0 .. 6; other values are ignored). The radio group keeps the pills. */
    void selectTab (int index);
    /** Ends a key capture, has every page revert, then closes. The owner's way out without saving. */
    void cancelAndClose();
    /** Stores the editor's keyboard controller in the Keys page. */
    void setKeyController (UIController* controller) noexcept;
    /** Loads the Keys page's working copy from the controller (its defaults without one). */
    void loadKeyMap();
    /** Follows a text-scale change made while the panel is open: the "Text Size" choice, every
        page's style and the page buttons' widths. */
    void applyTextScale();

    int getActiveTab() const noexcept { return activeTab; }
    PreferenceTab& getPage (int index) noexcept { return *pages[(size_t) juce::jlimit (0, numPages - 1, index)]; }
    PillButton& getTabButton (int index) noexcept { return *tabButtons[(size_t) juce::jlimit (0, numPages - 1, index)]; }
    LookTab& getDisplayPage() noexcept { return lookTab; }
    KeysTab& getKeysPage() noexcept { return keysTab; }

    static constexpr int numPages = 7;

    // The callbacks come before the pages that point at them, so they exist when the pages are built.
    std::function<void()> onSaved;
    std::function<void()> onClose;
    std::function<void()> onTraceColoursChanged;
    std::function<void (float)> onUiScaleChanged;
    std::function<void (float)> onTextScaleChanged;
    std::function<void (bool)> onHighDpiChanged;
    std::function<void (bool)> onRendererChanged;
    std::function<void (bool)> onFollowNyquistChanged;
    std::function<void (GoniometerMode)> onGoniometerModeChanged;
    std::function<void (bool)> onBandHintsChanged;
    std::function<void (bool)> onPianoKeysChanged;
    std::function<void (float, float)> onLufsScaleChanged;
    std::function<void (float)> onLufsTargetChanged;
    std::function<void (bool)> onLufsResetOnPlayChanged;
    std::function<void (int)> onLufsUnitChanged;

    ISpectrumDisplaySettings& settings;
    std::function<void()> onThemeRefresh;

private:
    void save();
    void resetAll();
    void restyle();
    void refreshPageStyles();
    void showOnlyActivePage();
    void layoutTabButtons (juce::Rectangle<int> row, int usableWidth);

    SpectrumTab spectrumTab;
    TracesTab tracesTab;
    RefLinesTab refLinesTab;
    LookTab lookTab;
    MetersTab metersTab;
    SystemTab systemTab;
    KeysTab keysTab;

    std::array<PreferenceTab*, numPages> pages;
    int activeTab = 0;
    std::array<std::unique_ptr<PillButton>, numPages> tabButtons;

public:
    PillButton saveButton { "Save", currentPalette.controlAccent, 14.0f };
    PillButton cancelButton { "Cancel", currentPalette.controlAccent, 14.0f };
    PillButton resetButton { "Reset", currentPalette.controlAccent, 14.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencePanel)
};
