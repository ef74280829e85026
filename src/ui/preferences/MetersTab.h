#pragma once

#include <functional>

#include "ui/preferences/ValueBoxSlider.h"
#include "ui/preferences/PreferenceTab.h"
#include "ui/views/meters/StereoMeteringPanel.h"

/** The "Meters" page: the loudness meter's scale range, LU target, start-up unit and reset on play,
    and the goniometer's display mode. Nothing waits for Save: every change is stored at once (a
    slider once, at the end of its drag) and reported through the panel's callbacks, so the live
    meters follow while the user works. Cancel writes and reports the values found when the page was
    built; Reset the factory values.

    Message thread only. */
class MetersTab : public PreferenceTab
{
public:
    using ScaleCallback = std::function<void (float, float)>;
    using TargetCallback = std::function<void (float)>;
    using FlagCallback = std::function<void (bool)>;
    using GoniometerCallback = std::function<void (GoniometerMode)>;
    using UnitCallback = std::function<void (int)>;

    /** The pointers are the panel's callback members (not owned; null or empty ones are skipped). */
    MetersTab (ScaleCallback* scaleChanged, TargetCallback* targetChanged, FlagCallback* resetOnPlayChanged,
               GoniometerCallback* goniometerModeChanged, UnitCallback* unitChanged);
    ~MetersTab() override;

    void resized() override;
    void refreshStyle() override;
    void revertChanges() override;
    void resetToDefaults() override;

    /** The scale sliders keep at least this many LU between them. */
    static constexpr double minimumScaleSpan = 6.0;

    ValueBoxSlider scaleMinSlider;
    ValueBoxSlider scaleMaxSlider;
    ValueBoxSlider luTargetSlider;
    juce::ComboBox defaultUnitBox;
    juce::ComboBox goniometerModeBox;
    juce::ToggleButton resetOnPlayToggle;

private:
    void initialiseControls();
    void scaleMinMoved();
    void scaleMaxMoved();
    void applyValues (float scaleMin, float scaleMax, float target, bool resetOnPlay, int goniometerMode,
                      int startupUnit);

    void saveLufsScale();
    void saveLuTarget();
    void saveStartupUnit (bool reportUnit);
    void saveResetOnPlay();
    void saveGoniometerMode();

    ScaleCallback* onLufsScaleChanged;
    TargetCallback* onLufsTargetChanged;
    FlagCallback* onLufsResetOnPlayChanged;
    GoniometerCallback* onGoniometerModeChanged;
    UnitCallback* onLufsUnitChanged;

    float savedScaleMin = -15.0f;
    float savedScaleMax = 2.0f;
    float savedTarget = -7.0f;
    bool savedResetOnPlay = false;
    int savedGoniometerMode = 0;
    int savedStartupUnit = -1;

    /** Whether a start-up unit other than the saved one was written while the page was open. Only
        then does Cancel report the saved unit: reporting it regardless would switch the live meter
        to the start-up unit and store that as the last unit the user chose. */
    bool startupUnitChanged = false;

    juce::Label loudnessTitle;
    juce::Label scaleMinLabel;
    juce::Label scaleMaxLabel;
    juce::Label defaultUnitLabel;
    juce::Label luTargetLabel;
    juce::Label goniometerTitle;
    juce::Label goniometerModeLabel;
    juce::Label resetOnPlayLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetersTab)
};
