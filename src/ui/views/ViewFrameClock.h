#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/views/AudioVisualizerBase.h"
#include "ui/views/IntervalGate.h"

/** One frame clock in place of one 16 ms timer per view: each frame ticks every view it drives
    (the view's own timer is stopped) and then runs the owner's per-frame work.

    While its owner is on a screen the clock rides the window's display refresh, which the window
    runs anyway: a frame is due once 16 ms have gathered since the last one, so the views add no
    wake-up of their own to the timer and message threads. Without a window (an editor not yet
    shown, or taken off the screen) a 16 ms timer stands in.

    A hidden view's tick only moves its live samples into the history and drops its ghost (its
    analysis and painting skip themselves while it is not visible), so a view that is shown again
    starts from a current history. Message thread only. */
class ViewFrameClock : private juce::Timer,
                       private juce::ComponentListener
{
public:
    static constexpr int frameIntervalMs = 16;

    ViewFrameClock() = default;
    ~ViewFrameClock() override;

    /** Stops the view's own timer; the view must outlive the clock or be removed first. */
    void drive (AudioVisualizerBase& view);
    /** Frames follow the display refresh of the owner's window while it has one; the owner must
        outlive the clock. */
    void followDisplayOf (juce::Component& owner);
    void start();
    void stop();
    bool isRunning() const noexcept { return running; }
    /** Whether the frames come from the display refresh at the moment (the stand-in timer is off). */
    bool isFollowingDisplay() const noexcept { return running && ! isTimerRunning(); }

    /** One frame: the views in the order they were added, then onFrame (public so that owners and
        tests can drive it directly). */
    void tick();

    std::function<void()> onFrame;

private:
    void timerCallback() override { tick(); }
    void displayRefreshed();
    void componentParentHierarchyChanged (juce::Component&) override;

    std::vector<juce::Component::SafePointer<AudioVisualizerBase>> views;
    juce::Component* owner = nullptr;
    juce::VBlankAttachment displayRefresh;
    IntervalGate refreshGate;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (ViewFrameClock)
};
