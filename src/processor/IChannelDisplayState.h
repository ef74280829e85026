#pragma once

/** The processor's channel mode and primary/secondary visibility, kept in the "Display" tree.
    Message thread. */
class IChannelDisplayState
{
public:
    virtual ~IChannelDisplayState() = default;

    virtual void setChannelMode (int mode) = 0;
    virtual void setPrimaryVisible (bool visible) = 0;
    virtual bool isPrimaryVisible() const = 0;
    virtual void setSecondaryVisible (bool visible) = 0;
    virtual bool isSecondaryVisible() const = 0;
};
