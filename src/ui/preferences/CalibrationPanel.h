#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/preferences/ValueBoxSlider.h"
#include "ui/common/HintManager.h"
#include "ui/look/PillButton.h"

/** The "Calibration" overlay: switches on the processor's test signal and sets its type, stereo
    mode, frequency, level, sweep rate and DC offset through the parameter attachments, and shows
    what the meters should read for it. It keeps no value of its own: the parameters carry the
    state, and the controls follow them when the host or a restored state moves them.

    The editor builds one per opening, assigns onClose and destroys it after closing.
    Message thread only. */
class CalibrationPanel : public juce::Component,
                         private juce::Timer
{
public:
    explicit CalibrationPanel (juce::AudioProcessorValueTreeState& state);
    ~CalibrationPanel() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The hint service for the hover hint; hovering any control then reaches the panel. */
    void setHintTarget (HintManager* manager);
    /** Applies the current palette and text scale (once, at construction). */
    void refreshStyle();
    /** Recomputes the reading from the controls' values. */
    void updateExpectedReading();

    /** Close request (the "Close" button); the panel never closes itself. */
    std::function<void()> onClose;

    juce::AudioProcessorValueTreeState& parameters;

    juce::ToggleButton enableToggle { "Test Signal" };
    juce::ComboBox typeBox;
    juce::Label typeLabel { {}, "Type" };
    juce::ComboBox stereoBox;
    juce::Label stereoLabel { {}, "Stereo" };
    ValueBoxSlider freqSlider;
    juce::Label freqLabel { {}, "Freq" };
    ValueBoxSlider levelSlider;
    juce::Label levelLabel { {}, "Level" };
    ValueBoxSlider sweepSlider;
    juce::Label sweepLabel { {}, "Sweep" };
    ValueBoxSlider dcSlider;
    juce::Label dcLabel { {}, "DC" };
    juce::Label readingTitle { {}, "Expected meter reading" };
    juce::Label reading;
    PillButton closeButton;

    static constexpr juce::uint32 stripColour = 0xffff5050;
    static constexpr int sweepItemIndex = 1;

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void timerCallback() override;
    void buildControls();
    void assignHandlers();
    void createAttachments();
    void updateSweepRowEnablement();
    bool isOwnChild (const juce::MouseEvent& e) const;

    // Declared after the controls, so they go first: an attachment outliving its control would
    // write into a dead component when the parameter moves.
    std::unique_ptr<ButtonAttachment> enableAttachment;
    std::unique_ptr<ComboBoxAttachment> typeAttachment;
    std::unique_ptr<ComboBoxAttachment> stereoAttachment;
    std::unique_ptr<SliderAttachment> freqAttachment;
    std::unique_ptr<SliderAttachment> levelAttachment;
    std::unique_ptr<SliderAttachment> sweepAttachment;
    std::unique_ptr<SliderAttachment> dcAttachment;

    HintManager* hintTarget = nullptr;
    HintSubscription hint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrationPanel)
};
