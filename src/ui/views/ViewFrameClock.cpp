#include "ui/views/ViewFrameClock.h"

#include <algorithm>

ViewFrameClock::~ViewFrameClock()
{
    stopTimer();
    displayRefresh = {};
    if (owner != nullptr)
        owner->removeComponentListener (this);
}

void ViewFrameClock::drive (AudioVisualizerBase& view)
{
    view.stopTimer();
    views.emplace_back (&view);
}

void ViewFrameClock::followDisplayOf (juce::Component& newOwner)
{
    jassert (owner == nullptr);
    owner = &newOwner;
    owner->addComponentListener (this);
    displayRefresh = juce::VBlankAttachment (owner, [this] { displayRefreshed(); });
}

void ViewFrameClock::start()
{
    running = true;
    // The refresh takes over at its first call; until then frames must not wait for it.
    startTimer (frameIntervalMs);
}

void ViewFrameClock::stop()
{
    running = false;
    stopTimer();
}

void ViewFrameClock::displayRefreshed()
{
    if (! running)
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();

    if (isTimerRunning())
    {
        stopTimer();
        gatheredMs = frameIntervalMs;
    }
    else
    {
        gatheredMs += now - lastRefreshMs;
    }

    lastRefreshMs = now;

    // A refresh that comes a little early still makes the frame; what is over or under carries
    // to the next one, so frames average one per interval at any refresh rate above it. The carry
    // is bounded so that a stall does not turn into a burst of frames.
    constexpr double earlyAllowanceMs = 2.0;
    if (gatheredMs < frameIntervalMs - earlyAllowanceMs)
        return;

    gatheredMs = std::clamp (gatheredMs - frameIntervalMs, -earlyAllowanceMs, (double) frameIntervalMs);
    tick();
}

void ViewFrameClock::componentParentHierarchyChanged (juce::Component&)
{
    // Without a window no refresh comes: the stand-in timer keeps the frames going.
    if (running && owner != nullptr && owner->getPeer() == nullptr && ! isTimerRunning())
        startTimer (frameIntervalMs);
}

void ViewFrameClock::tick()
{
    for (auto& view : views)
        if (view != nullptr)
            view->timerCallback();

    if (onFrame)
        onFrame();
}
