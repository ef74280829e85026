#include "ui/views/ViewFrameClock.h"

ViewFrameClock::~ViewFrameClock()
{
    stopTimer();
}

void ViewFrameClock::drive (AudioVisualizerBase& view)
{
    view.stopTimer();
    views.emplace_back (&view);
}

void ViewFrameClock::tick()
{
    for (auto& view : views)
        if (view != nullptr)
            view->timerCallback();

    if (onFrame)
        onFrame();
}
