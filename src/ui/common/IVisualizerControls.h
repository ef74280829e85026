#pragma once

/** The controls that the spectrum analyser and the oscilloscope share, as the footer and the
    editor see them. Message thread only. */
class IVisualizerControls
{
public:
    virtual ~IVisualizerControls() = default;

    virtual void setPrimaryVisible (bool visible) = 0;
    virtual void setSecondaryVisible (bool visible) = 0;
    virtual void setGhostVisible (bool visible) = 0;
    virtual void setFrozen (bool frozen) = 0;
    virtual bool isFrozen() const = 0;
    /** 0 "M/S", 1 "L/R", 2 "TRN", 3 "L+R". */
    virtual void setChannelMode (int mode) = 0;
    /** Whether a ghost signal (side-chain or reference file) exists to be shown. */
    virtual void setGhostSourceAvailable (bool available) = 0;
};
