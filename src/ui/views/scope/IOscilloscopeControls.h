#pragma once

// STAND-IN until the oscilloscope is built: the control interface with the operations the editor,
// the footer and the display-state binder call.

#include "ui/views/IVisualizerControls.h"

/** The oscilloscope's controls on top of the shared ones. Message thread only. */
class IOscilloscopeControls : public IVisualizerControls
{
public:
    /** Amplitude factor, 0.1 .. 5. */
    virtual void setVerticalScale (float factor) = 0;
    /** Index 0 .. 7 into 0.25 .. 32 beats. */
    virtual void setTimeDivision (int index) = 0;
    /** 0 follows the host tempo, 1 runs free. */
    virtual void setSyncMode (int mode) = 0;
    virtual int getSyncMode() const = 0;
    /** Index 0 .. 5 into 200 .. 10000 ms. */
    virtual void setFreeWindowIndex (int index) = 0;
    /** Start offset in beats, wrapped into [0, 32). */
    virtual void setTimeOffset (double beats) = 0;
    virtual double getTimeOffset() const = 0;
    virtual void setBpm (double bpm) = 0;
    virtual void setSpectralColoring (bool on) = 0;
    virtual bool isSpectralColoring() const = 0;
    virtual void setSplitView (bool on) = 0;
    virtual bool isSplitView() const = 0;
    virtual void setDbCursorEnabled (bool on) = 0;
    virtual bool isDbCursorEnabled() const = 0;
    /** Trace brightness, 0 .. 2. */
    virtual void setDisplayBrightness (float brightness) = 0;
    virtual float getDisplayBrightness() const = 0;
};
