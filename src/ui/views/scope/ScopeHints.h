#pragma once

#include <juce_core/juce_core.h>

/** The oscilloscope's hover hint for its timebase and the Alt key. Any thread. */
namespace ScopeHints
{
struct Hint
{
    juce::String keys, text;
};

/** FREE ignores Alt: the offset gesture exists only in HOST mode. */
inline Hint forMode (bool hostMode, bool altDown)
{
    if (! hostMode)
        return { "KEY | SCROLL", "X: Split  |  Wheel: Zoom" };
    if (altDown)
        return { "CLICK | DRAG", "Click: Set start  |  Drag: Slide  |  Dbl: Reset" };
    return { "KEY | SCROLL", "X: Split  |  Wheel: Zoom  |  Alt: Offset" };
}
} // namespace ScopeHints
