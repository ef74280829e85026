#pragma once

#include <functional>
#include <memory>

#include "ui/preferences/ValueBoxSlider.h"
#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;
class IOscilloscopeControls;

/** The "Display" page: colour theme, UI scale, text size, the views' brightness, the picture behind
    the panels, the analyser's fill, and switches for layout and on-screen help. Every control acts
    on the live editor at once. What belongs to this machine (scale, text size, brightness, the
    picture, the switches) is stored at once as well, a slider once at the end of its drag; the
    theme, the fill and the tooltip switch wait for the panel's Save. Cancel restores the theme, the
    fill and four switches.

    Message thread only. */
class LookTab : public PreferenceTab
{
public:
    using ScaleCallback = std::function<void (float)>;
    using FlagCallback = std::function<void (bool)>;

    /** The callback pointers are the panel's members (not owned; null or empty ones are skipped);
        restyleHook is the panel's restyle. The scope may be null: its switches then reach only the
        stored settings. */
    LookTab (ISpectrumDisplaySettings& displaySettings, IOscilloscopeControls* scopeControls,
             ScaleCallback* uiScaleChanged, ScaleCallback* textScaleChanged,
             FlagCallback* bandHintsChanged, FlagCallback* pianoKeysChanged, std::function<void()> restyleHook);
    ~LookTab() override;

    void resized() override;
    void refreshStyle() override;
    void revertChanges() override;
    void resetToDefaults() override;

    //============================================================================== the choices' items
    static int themeItemForId (int themeId) noexcept;
    static int themeIdForItem (int item) noexcept;
    static int uiScaleToItem (float scale) noexcept;
    static float uiScaleForItem (int item) noexcept;
    /** 1.225 and above is "130%", 1.075 and above "115%", anything else "100%". */
    static int textScaleToItem (float scale) noexcept;
    static float textScaleForItem (int item) noexcept;
    static int fillItemForMode (int fillMode) noexcept;
    static int fillModeForItem (int item) noexcept;

    //============================================================================== background picture
    /** Ids of the background choices; the file's own item is listed only while a path is remembered. */
    enum BackgroundItem { themeDefaultItem = 1, noPictureItem = 2, pictureFileItem = 3, chooseImageItem = 4 };

    /** Rebuilds the background choices from the skin background and selects its source. */
    void refreshBackgroundChoices();
    /** Applies a source to the skin background, stores it and repaints the window. */
    void setBackgroundSource (int mode, const juce::String& path);
    /** Opens the picture chooser; its result arrives later, and only while the page lives. */
    void chooseBackgroundImage();
    /** The chooser's answer: a loadable picture becomes the source; anything else changes nothing. */
    void backgroundFileChosen (const juce::File& file);
    /** The four background settings in one access. */
    void saveBackgroundSettings();
    /** Every panel paints its own slice of the picture, so the whole window redraws. */
    void repaintTopLevel();

    /** Where the chooser opens: the remembered picture's folder, else the user's pictures folder
        when there is one, else nowhere in particular. */
    static juce::File getChooserStartFolder (const juce::String& rememberedPath);
    /** The text of the remembered picture's item: its file name. */
    static juce::String getPictureItemText (const juce::String& path);

    //============================================================================== controls
    juce::ComboBox themeBox, backgroundBox;
    ValueBoxSlider opacitySlider;
    juce::ToggleButton animateToggle;
    juce::ComboBox uiScaleBox, textSizeBox;
    ValueBoxSlider brightnessSlider;
    juce::ComboBox fillBox;
    juce::ToggleButton splitScopeToggle, splitSpectrumToggle, pianoKeysToggle;
    juce::ToggleButton tooltipToggle, dbCursorToggle, bandHintsToggle;

    /** The chooser opened last; the next one replaces it. */
    std::unique_ptr<juce::FileChooser> imageChooser;

private:
    void initialiseLabels();
    void initialiseControls();
    void installHandlers();
    void backgroundChosen();
    void opacityMoved();
    void animateClicked();
    void themeChosen();
    void uiScaleChosen();
    void textSizeChosen();
    void brightnessMoved();
    void applySplitScope (bool on);
    void applyDbCursor (bool on);
    void applySplitSpectrum (bool on);
    void applyRevertableValues (int fillMode, bool showTooltip, bool splitScope, bool dbCursor, bool splitSpectrum);
    void applyTheme (int themeId);
    void resetBackground();
    void runRestyle();

    ISpectrumDisplaySettings& settings;
    IOscilloscopeControls* scope;
    ScaleCallback* onUiScaleChanged;
    ScaleCallback* onTextScaleChanged;
    FlagCallback* onBandHintsChanged;
    FlagCallback* onPianoKeysChanged;
    std::function<void()> restyle;

    const int savedThemeId;
    const int savedFillMode;
    const bool savedShowTooltip;
    const bool savedSplitScope;
    const bool savedSplitSpectrum;
    const bool savedDbCursor;

    juce::Label skinTitle, appearanceTitle, layoutTitle, helpTitle;
    juce::Label themeLabel, backgroundLabel, opacityLabel, animateLabel;
    juce::Label uiScaleLabel, textSizeLabel, brightnessLabel, fillLabel;
    juce::Label splitScopeLabel, splitSpectrumLabel, pianoKeysLabel;
    juce::Label tooltipLabel, dbCursorLabel, bandHintsLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookTab)
};
