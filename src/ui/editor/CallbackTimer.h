#pragma once

#include <functional>

#include <juce_events/juce_events.h>

/** A timer that runs a function object on each tick. Message thread only. */
class CallbackTimer : public juce::Timer
{
public:
    explicit CallbackTimer (std::function<void()> tickFunction) : onTick (std::move (tickFunction)) {}
    ~CallbackTimer() override { stopTimer(); }

    void timerCallback() override
    {
        if (onTick)
            onTick();
    }

private:
    std::function<void()> onTick;
};
