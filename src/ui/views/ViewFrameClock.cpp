#include "ui/views/ViewFrameClock.h"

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

    // The first refresh after the stand-in timer makes a frame at once.
    if (isTimerRunning())
    {
        stopTimer();
        refreshGate.reset();
    }

    constexpr double earlyAllowanceMs = 2.0;
    if (refreshGate.isDue (juce::Time::getMillisecondCounterHiRes(), frameIntervalMs, earlyAllowanceMs))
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
