#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/preferences/ValueBoxSlider.h"
#include "ui/preferences/PreferenceTab.h"

class ISpectrumDisplaySettings;

/** The "Analyzer" page: the analyser's level and frequency ranges, whether its top follows the
    Nyquist frequency, its frequency scale, interpolation and curve simplification, and the
    processor's transient length. Every control acts on the live analyser at once; the page writes
    no setting itself (the panel's Save and Reset store the analyser's settings). Trans Len is bound
    to the "transientLength" parameter, so the host hears of it and the project keeps it.

    Message thread only. */
class SpectrumTab : public PreferenceTab
{
public:
    /** The callback pointer is the panel's member (not owned; null or empty is skipped). */
    SpectrumTab (ISpectrumDisplaySettings& displaySettings, juce::AudioProcessorValueTreeState& state,
                 std::function<void (bool)>* followNyquistChanged);
    ~SpectrumTab() override;

    void resized() override;
    void refreshStyle() override;
    void revertChanges() override;
    void resetToDefaults() override;

    /** Max Hz is the user's maximum, editable, while To Nyquist is off; while on it shows the
        maximum actually in use and cannot be moved. */
    void updateMaxFreqEnabled();

    ISpectrumDisplaySettings& settings;
    juce::AudioProcessorValueTreeState& parameterState;
    std::function<void (bool)>* onFollowNyquistChanged;

    ValueBoxSlider minDbSlider, maxDbSlider;
    ValueBoxSlider minHzSlider, maxHzSlider;
    juce::ToggleButton toNyquistToggle;
    juce::ComboBox frequencyScaleBox;
    juce::ToggleButton interpolationToggle;
    juce::ToggleButton simplifyToggle;
    ValueBoxSlider transLenSlider;

    /** The transient length that Reset gives, in ms (not the parameter's own default). */
    static constexpr float resetTransientLengthMs = 2.0f;

private:
    void initialiseLabels();
    void initialiseControls();
    void attachTransientLength();
    void dbRangeMoved();
    void frequencyRangeMoved();
    void toNyquistClicked();
    void setFollowNyquist (bool follow);
    void setTransientLength (float milliseconds);

    const float savedMinDb, savedMaxDb, savedMinHz, savedMaxHz;
    const int savedFrequencyScale;
    const bool savedInterpolation, savedCurveSimplify;
    float savedTransientLength = 1.0f;
    const bool savedFollowNyquist;

    juce::Label frequencyRangeTitle, levelRangeTitle;
    juce::Label minDbLabel, maxDbLabel, minHzLabel, maxHzLabel, toNyquistLabel;
    juce::Label frequencyScaleLabel, interpolationLabel, simplifyLabel, transLenLabel;

    /** Null when the processor has no "transientLength" parameter. */
    juce::RangedAudioParameter* transientLength = nullptr;
    std::unique_ptr<juce::SliderParameterAttachment> transLenAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumTab)
};
