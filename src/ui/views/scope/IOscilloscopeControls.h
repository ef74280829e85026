#pragma once

#include "ui/common/IVisualizerControls.h"

/** The oscilloscope's controls as the footer, the display-state binder and the settings pages
    see them: the shared visualiser controls, then the timebase, scale and display switches.
    Message thread only. */
class IOscilloscopeControls : public IVisualizerControls
{
public:
    /** Amplitude scale, limited to 0.1 .. 5 (non-finite values are ignored). */
    virtual void setVerticalScale (float scale) = 0;
    /** Index 0 .. 7 into the division table ("1/16" .. "8bar"). */
    virtual void setTimeDivision (int index) = 0;
    /** 0 HOST (tempo-synced), 1 FREE (free-running). */
    virtual void setSyncMode (int mode) = 0;
    virtual int getSyncMode() const = 0;
    /** Index 0 .. 5 into the free-window table ("200ms" .. "10s"). */
    virtual void setFreeWindowIndex (int index) = 0;
    virtual float getWindowLengthMs() const = 0;
    /** Start offset in beats, wrapped to [0, 32); non-finite values give 0. */
    virtual void setTimeOffset (double beats) = 0;
    virtual double getTimeOffset() const = 0;
    /** Host tempo, at least 20 (non-finite values are ignored). */
    virtual void setBpm (double bpm) = 0;
    virtual void setSpectralColoring (bool on) = 0;
    virtual bool isSpectralColoring() const = 0;
    virtual void setSplitView (bool on) = 0;
    virtual bool isSplitView() const = 0;
    virtual void setDbCursorEnabled (bool on) = 0;
    virtual bool isDbCursorEnabled() const = 0;
    /** Trace brightness, limited to 0 .. 2 (non-finite values are ignored). */
    virtual void setDisplayBrightness (float brightness) = 0;
    virtual float getDisplayBrightness() const = 0;
};
