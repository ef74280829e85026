#pragma once

#include <array>
#include <functional>

#include "processor/ILufsSource.h"
#include "ui/common/HintManager.h"
#include "ui/look/PillButton.h"
#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/meters/LoudnessUnit.h"
#include "ui/views/meters/LufsMeterLayout.h"
#include "ui/views/meters/LufsReadings.h"

/** The loudness meter side panel: the processor's BS.1770 figures in LUFS, LU or dBFS, a bar
    meter with a draggable target in the LU unit, unit pills, a reset button and three maximum
    trackers that a click marks on the bar.

    It takes audio like every view but ignores the samples: each 16 ms tick polls the processor's
    finished readings and repaints. Message thread only (the base's pushSamples excepted). */
class LufsMeterPanel : public AudioVisualizerBase
{
public:
    /** The circular-arrow button that asks the processor to start its measurement again. */
    class ResetButton : public juce::Button
    {
    public:
        ResetButton();
        const juce::Path& getIcon() const noexcept { return icon; }

    protected:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        juce::Path icon;
    };

    explicit LufsMeterPanel (ILufsSource& source);
    ~LufsMeterPanel() override;

    /** Called when the user picks another unit with a pill (never from setUnit). */
    std::function<void (LoudnessUnit)> onUnitChanged;
    /** Called when a drag of the target label moves the target. */
    std::function<void (float)> onTargetChanged;

    /** Non-finite values give -15 and 2; the minimum is kept to -60..6 and the maximum to
        minimum + 6 .. 12. */
    void setScaleRange (float minimum, float maximum);
    /** Non-finite gives -7; clamped to -40..0 LUFS. */
    void setTarget (float lufs);
    /** Re-syncs the pills in any case. */
    void setUnit (LoudnessUnit unit);
    void setHintManager (HintManager* manager) noexcept { hintManager = manager; }

    float getScaleMin() const noexcept { return scaleMin; }
    float getScaleMax() const noexcept { return scaleMax; }
    float getTarget() const noexcept { return target; }
    LoudnessUnit getUnit() const noexcept { return unit; }
    int getSelectedTracker() const noexcept { return selectedTracker; }
    bool isDraggingTarget() const noexcept { return draggingTarget; }
    const LufsReadings& getReadings() const noexcept { return readings; }
    const LufsMeterLayout& getLayout() const noexcept { return layout; }
    /** The target text shown now; empty when no label shows (other units, or nothing fits). */
    juce::String getTargetLabelText() const;

    PillButton& getUnitPill (LoudnessUnit u) noexcept { return unitPills[(size_t) u]; }
    ResetButton& getResetButton() noexcept { return resetButton; }

    //============================================================================== Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    //============================================================================== AudioVisualizerBase
    void render (juce::Graphics& g) override;
    /** Polls the readings whatever the count, and asks for a repaint. */
    void processNewSamples (int count) override;

private:
    void selectUnit (LoudnessUnit newUnit);
    void updateUnitTooltip();
    void updateHint (juce::Point<float> position);
    void postTargetHint();
    bool isTargetLabelShown() const;
    void relayoutAndRepaint();

    bool draggingTarget = false;
    float dragStartTarget = -7.0f;
    float dragStartY = 0.0f;
    bool hintShowsTarget = false;
    int selectedTracker = -1;

    ILufsSource& source;
    float scaleMin = -15.0f, scaleMax = 2.0f;
    float target = -7.0f;
    LoudnessUnit unit = LoudnessUnit::lufs;

    ResetButton resetButton;
    std::array<PillButton, 3> unitPills;

    LufsMeterLayout layout;
    LufsReadings readings;

    HintManager* hintManager = nullptr;
    HintSubscription hintSubscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LufsMeterPanel)
};
