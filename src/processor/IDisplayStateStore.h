#pragma once

/** Implemented by the editor: asked to write its current view state into the processor's
    "Display" tree before the processor saves its state. Message thread. */
class IDisplayStateStore
{
public:
    virtual ~IDisplayStateStore() = default;
    virtual void storeDisplayStateInProcessor() = 0;
};
