#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/views/AudioVisualizerBase.h"

/** One 16 ms message-thread timer in place of one per view: each frame ticks every view it drives
    (the view's own timer is stopped) and then runs the owner's per-frame work, so that the views
    together wake the timer and message threads once a frame rather than once each.

    A hidden view's tick only moves its live samples into the history and drops its ghost (its
    analysis and painting skip themselves while it is not visible), so a view that is shown again
    starts from a current history. Message thread only. */
class ViewFrameClock : private juce::Timer
{
public:
    static constexpr int frameIntervalMs = 16;

    ViewFrameClock() = default;
    ~ViewFrameClock() override;

    /** Stops the view's own timer; the view must outlive the clock or be removed first. */
    void drive (AudioVisualizerBase& view);
    void start() { startTimer (frameIntervalMs); }
    void stop() { stopTimer(); }
    bool isRunning() const noexcept { return isTimerRunning(); }

    /** One frame: the views in the order they were added, then onFrame (public so that owners and
        tests can drive it directly). */
    void tick();

    std::function<void()> onFrame;

private:
    void timerCallback() override { tick(); }

    std::vector<juce::Component::SafePointer<AudioVisualizerBase>> views;

    JUCE_DECLARE_NON_COPYABLE (ViewFrameClock)
};
