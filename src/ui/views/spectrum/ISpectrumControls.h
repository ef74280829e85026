#pragma once

#include "ui/common/IVisualizerControls.h"

/** The spectrum analyser's own controls on top of the shared ones. Message thread only. */
class ISpectrumControls : public IVisualizerControls
{
public:
    virtual void setPeakHold (bool on) = 0;
    virtual bool isPeakHold() const = 0;
    /** Asks the owner to drive the band audition filter (band-pass, or notch when notch is set). */
    virtual void setAudition (bool enabled, float frequencyHz, float q, bool notch) = 0;
};
